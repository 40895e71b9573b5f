/*
 * Builds the subject, body and attachment list of a price quote. priceQuoteFor() copies the fields
 * from the current rows of three tables into plain structures, and buildPriceQuote() makes the
 * message from those alone, so the wording can be used without any table. Trimming and the
 * skipping of blanks happen in the second step.
 */
#include "itemtabs/pricequote.h"
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

namespace {
// Blank parts are dropped before joining, so a missing first name leaves no double or leading
// space.
QString joinPresent(const QStringList& parts) {
    QStringList present;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) present << p.trimmed();
    return present.join(QLatin1Char(' '));
}
} // namespace

PriceQuote buildPriceQuote(const QuoteItem& item, const QuoteOwner& owner, const QuoteAttachments& chosen) {
    PriceQuote q;
    q.subject = QStringLiteral("Information Requested from ") +
                joinPresent({owner.firstname, owner.lastname, owner.orgname});

    // The price right-aligned in ten characters; a larger price is written in full
    // rather than cut or starred.
    const QString price = item.sellprice.toString(2).rightJustified(10, QLatin1Char(' '));
    const QString url = item.pictUrl.trimmed();
    // The number of lines is fixed: a blank value leaves its line in place and does not move the
    // others up. A price of 125.00 is six characters long and gets four blanks after the dollar
    // sign.
    const QStringList lines = {
        QStringLiteral("Item: ") + text::rtrim(item.name),
        QStringLiteral("Description: ") + text::rtrim(item.desc),
        QStringLiteral("Price: $") + price,
        QStringLiteral("See Picture at: ") + (url.isEmpty() ? QStringLiteral(" ") : url),
        QString(),
        QString(),
        joinPresent({owner.firstname, owner.lastname}),
        owner.orgname.trimmed(),
        owner.emailname.trimmed(),
    };
    q.body = lines.join(QLatin1Char('\n'));

    for (int i = 0; i < 8; ++i) {
        const QString path = item.images[size_t(i)].trimmed();
        // A picture needs both its setting switched on and a path; the order of the slots is kept.
        if (chosen.picture[size_t(i)] && !path.isEmpty()) q.attachments << path;
    }
    if (chosen.media && !item.video.trimmed().isEmpty()) q.attachments << item.video.trimmed();
    return q;
}

PriceQuote priceQuoteFor(const WorkArea& vaultix, const WorkArea& config, const WorkArea& company) {
    QuoteItem item;
    item.name = vaultix.text(QStringLiteral("name"));
    item.desc = vaultix.text(QStringLiteral("desc"));
    item.sellprice = vaultix.money(QStringLiteral("sellprice"));
    item.pictUrl = vaultix.text(QStringLiteral("pict_url"));
    item.video = vaultix.text(QStringLiteral("video"));
    QuoteAttachments chosen;
    // Slots count from 0 here and from 1 in the field names: slot 0 pairs `image1` with
    // `emailpict1`, slot 7 pairs `image8` with `emailpict8`.
    for (int i = 0; i < 8; ++i) {
        item.images[size_t(i)] = vaultix.text(QStringLiteral("image%1").arg(i + 1));
        chosen.picture[size_t(i)] = config.logical(QStringLiteral("emailpict%1").arg(i + 1));
    }
    chosen.media = config.logical(QStringLiteral("emailmulti"));
    // The values must follow the member order of QuoteOwner, since they are matched by position.
    const QuoteOwner owner{company.text(QStringLiteral("firstname")), company.text(QStringLiteral("lastname")),
                           company.text(QStringLiteral("orgname")), company.text(QStringLiteral("emailname"))};
    return buildPriceQuote(item, owner, chosen);
}

} // namespace hl
