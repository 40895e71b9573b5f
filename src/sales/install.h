#pragma once
#include "sales/soldscreen.h"

namespace hl {

struct FeatureHost;

// What the program connects to the sales screens from other folders.
struct SalesHooks {
    // The media player of a sold row (read only); without it the Multimedia button opens
    // the sold row's file in the desktop's program for it.
    SoldMediaPlayer playSoldMedia;
};

// The sale in the program: every main window that opens gets the sell tab and its
// sold-items link; the commands "View Sold Items" (`disposed1`), "Delete Sold Items"
// (`del_range`), and the command window's `salehistory` and `disp_stoimage`.
void installSales(FeatureHost& host, SalesHooks hooks = {});

// The sale history of the main window's current item, modal over `parent`; returns when it
// has closed.
void openSaleHistory(ScreenServices& services, const SalesHooks& hooks, QWidget* parent);

} // namespace hl
