#pragma once
#include <functional>

class QWidget;

namespace hl {

struct CustomerAddress;
struct FeatureHost;

// What the customer screen takes from other features.
struct CustomerHooks {
    // "Print Label": the label start-position picker on the current customer (the current
    // row of `customer`); `shown` is its address as the screen shows it, buffered changes
    // included. Until it is given the button stays disabled.
    std::function<void(QWidget* parent, const CustomerAddress& shown)> printLabel;
};

// The `customer` command (Setup menu "Setup Customers", toolbar "Add/Edit Customers"):
// opens the customer screen in the application window, or brings the open one forward.
void installCustomers(FeatureHost& host, CustomerHooks hooks = {});

} // namespace hl
