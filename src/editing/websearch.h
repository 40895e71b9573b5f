#pragma once
#include <QString>
#include <QUrl>
#include <optional>

namespace hl {

class ScreenServices;

// The web searches of the edit menu: the search engine the owner chose and the auction site.
enum class SearchService { Google, Yahoo, Msn, AskJeeves, AolSearch, Ebay };

// The engine of the owner's setting (`company.search_web`): trimmed and compared whole
// with "Yahoo", "Google", "MSN", "Ask Jeeves" and "AOL Search", ignoring case. None for
// an empty or other setting.
std::optional<SearchService> searchEngineOf(const QString& setting);

// The results page of a service for `text` (the copied text), over https: the service's
// host and path, the text as the query key's value, percent-encoded.
QUrl searchAddress(SearchService service, const QString& text);

// `searchweb`: opens the chosen engine's page for the clipboard's text in the desktop's
// browser; opens nothing when no engine is chosen. `searchebay`: the auction site's page,
// whatever the setting. Each answers whether a page was handed to the browser.
bool searchWeb(ScreenServices& services);
bool searchEbay(ScreenServices& services);

} // namespace hl
