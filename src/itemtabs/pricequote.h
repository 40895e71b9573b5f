#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include "platform/core/money.h"

namespace hl {

class WorkArea;

// The e-mail price quote of one item: what the mail client is handed.
struct PriceQuote {
    QString subject;
    QString body;             // nine lines joined by "\n", none after the last
    QStringList attachments;  // full paths, in the order they are attached
};

struct QuoteItem {
    QString name, desc, pictUrl, video;
    Money sellprice;
    std::array<QString, 8> images;
};
struct QuoteOwner {
    QString firstname, lastname, orgname, emailname;
};
// The collection's choice of attachments: pictures 1 to 8 and the media file.
struct QuoteAttachments {
    std::array<bool, 8> picture{};
    bool media = false;
};

PriceQuote buildPriceQuote(const QuoteItem& item, const QuoteOwner& owner, const QuoteAttachments& chosen);

// The same, read from the current rows of `vaultix`, `config` and `company`.
PriceQuote priceQuoteFor(const WorkArea& vaultix, const WorkArea& config, const WorkArea& company);

} // namespace hl
