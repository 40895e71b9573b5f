// The addresses of the edit menu's web searches and the engine of the owner's setting.
#include <gtest/gtest.h>
#include <QUrlQuery>
#include "editing/websearch.h"

using namespace hl;

TEST(WebSearch, TheCopiedTextIsTheQueryValue) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"blue vase", "blue%20vase"},
        {"a&b=c", "a%26b%3Dc"},
        {"#1 + 2", "%231%20%2B%202"},
        {"\"Art Deco\" 'lamp'", "%22Art%20Deco%22%20%27lamp%27"},
        {"Öller café", "%C3%96ller%20caf%C3%A9"},
        {"", ""},
    };
    // Each text is checked both ways, against its exact encoding and by decoding it back. In "#1 +
    // 2" a bare # would start the fragment and cut the query short, and many servers read a bare
    // plus as a blank, so both must be escaped.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QUrl google = searchAddress(SearchService::Google, text);
        EXPECT_EQ(google.toString(QUrl::FullyEncoded), "https://www.google.com/search?q=" + QString(c.encoded)) << c.text;
        EXPECT_EQ(QUrlQuery(google).queryItemValue("q", QUrl::FullyDecoded), text) << c.text;
        const QUrl ebay = searchAddress(SearchService::Ebay, text);
        // eBay takes the text under "query", where Google uses "q".
        EXPECT_EQ(QUrlQuery(ebay).queryItemValue("query", QUrl::FullyDecoded), text) << c.text;
        EXPECT_EQ(ebay.scheme(), "https");
    }
    EXPECT_EQ(QUrlQuery(searchAddress(SearchService::Msn, "x")).queryItemValue("FORM"), "MSNH");
    EXPECT_EQ(searchAddress(SearchService::Yahoo, "x").path(), "/search");
    EXPECT_EQ(searchAddress(SearchService::AolSearch, "x").path(), "/aolcom/search");
}

TEST(WebSearch, TheEngineOfTheSetting) {
    // Blanks around the name and its letter case do not matter, as " google " and "aol search"
    // show.
    EXPECT_EQ(searchEngineOf(" google "), SearchService::Google);
    EXPECT_EQ(searchEngineOf("Ask Jeeves"), SearchService::AskJeeves);
    EXPECT_EQ(searchEngineOf("aol search"), SearchService::AolSearch);
    EXPECT_EQ(searchEngineOf("MSN"), SearchService::Msn);
    EXPECT_EQ(searchEngineOf("Yahoo"), SearchService::Yahoo);
    // An empty or unknown setting gives no engine instead of falling back to a default one.
    EXPECT_EQ(searchEngineOf(""), std::nullopt);
    EXPECT_EQ(searchEngineOf("Bing"), std::nullopt);
    // The whole name, not a part of it or a longer text.
    EXPECT_EQ(searchEngineOf("Goo"), std::nullopt);
    EXPECT_EQ(searchEngineOf("Google Search"), std::nullopt);
    EXPECT_EQ(searchEngineOf("ASK"), std::nullopt);
}
