#pragma once
#include <QString>

namespace hl {

// A customer's mailing address as the customer screen shows it (buffered changes included):
// what an address label prints.
struct CustomerAddress {
    QString firstname, lastname, company, address1, address2, city, state, zip;
};

} // namespace hl
