#include "editing/websearch.h"
#include <QClipboard>
#include <QGuiApplication>
#include "items/screenservices.h"
#include "platform/core/text.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/ui.h"
#include "platform/table/workspace.h"
#include "tables/names.h"

namespace hl {

namespace {
struct ServicePage {
    SearchService service;
    const char* host;
    const char* path;
    const char* fixedQuery;  // keys that come before the text's, as written
    const char* key;
};
// The hosts are this program's choice; the paths and keys are each service's own.
const ServicePage kPages[] = {
    {SearchService::Google, "www.google.com", "/search", "", "q"},
    {SearchService::Yahoo, "search.yahoo.com", "/search", "", "p"},
    {SearchService::Msn, "search.msn.com", "/results.aspx", "FORM=MSNH&", "q"},
    {SearchService::AskJeeves, "www.ask.com", "/web", "", "q"},
    {SearchService::AolSearch, "search.aol.com", "/aolcom/search", "", "query"},
    {SearchService::Ebay, "search.ebay.com", "/search/search.dll", "", "query"},
};

QString clipboardText() {
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}
} // namespace

std::optional<SearchService> searchEngineOf(const QString& setting) {
    const QString s = setting.trimmed().toUpper();
    if (s.isEmpty()) return std::nullopt;
    const std::pair<const char*, SearchService> names[] = {{"YAHOO", SearchService::Yahoo},
                                                           {"GOOGLE", SearchService::Google},
                                                           {"MSN", SearchService::Msn},
                                                           {"ASK JEEVES", SearchService::AskJeeves},
                                                           {"AOL SEARCH", SearchService::AolSearch}};
    for (const auto& [name, service] : names)
        if (s == QLatin1String(name)) return service;
    return std::nullopt;
}

QUrl searchAddress(SearchService service, const QString& text) {
    for (const ServicePage& p : kPages) {
        if (p.service != service) continue;
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(QString::fromLatin1(p.host));
        url.setPath(QString::fromLatin1(p.path));
        // Every character but the unreserved ones is encoded, so "&", "#", "+" and "=" in
        // the text stay part of the value.
        const QString value = QString::fromLatin1(QUrl::toPercentEncoding(text));
        url.setQuery(QString::fromLatin1(p.fixedQuery) + QString::fromLatin1(p.key) + QLatin1Char('=') + value,
                     QUrl::StrictMode);
        return url;
    }
    return {};
}

namespace {
// A search the desktop refuses at once is told here; one it takes and then cannot open
// is told by the desktop's failure notice.
bool openSearch(ScreenServices& services, const QUrl& url) {
    if (services.openUrl(url)) return true;
    services.ui().message(couldNotOpenText(url), QStringLiteral("Heirloft"), Icon::Warning);
    return false;
}
} // namespace

bool searchWeb(ScreenServices& services) {
    WorkArea* company = services.workspace().find(tables::company);
    if (!company) return false;
    if (company->eof()) company->goTop();
    if (company->eof() || company->fieldIndex(QStringLiteral("search_web")) < 0) return false;
    const auto engine = searchEngineOf(company->text(QStringLiteral("search_web")));
    if (!engine) return false;
    return openSearch(services, searchAddress(*engine, clipboardText()));
}

bool searchEbay(ScreenServices& services) { return openSearch(services, searchAddress(SearchService::Ebay, clipboardText())); }

} // namespace hl
