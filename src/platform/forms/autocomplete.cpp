/*
 * Keeps the remembered entries in a shared table and offers them in a line edit through a Qt
 * completer. The store opens the table for one call and lets it go at the end, so no table stays
 * open between uses. Entering the box reloads the offered list and notes the text already there;
 * rememberText() later writes only a text that differs from that note. Table errors end here, as
 * an empty list or an entry not stored, and do not reach the form.
 */
#include "platform/forms/autocomplete.h"
#include <QCompleter>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringListModel>
#include <algorithm>
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

namespace {
std::unique_ptr<WorkArea> openStore(const QString& path, const std::optional<TableLayout>& layout, bool create) {
    try {
        if (!QFileInfo::exists(path)) {
            // Reading passes create as false, so a missing table stays missing until the first
            // entry is remembered.
            if (!create || !layout) return nullptr;
            WorkArea::create(path, *layout);
        }
        return WorkArea::open(path, OpenMode::Shared, QFileInfo(path).completeBaseName());
    } catch (const Error&) {
        return nullptr;
    }
}
} // namespace

QStringList AutoCompleteStore::entries(const QString& source, Order order) const {
    auto wa = openStore(m_path, m_layout, false);
    if (!wa) return {};
    struct E { QString text; qint64 uses; QDateTime last; };
    QList<E> found;
    try {
        // The scan runs over the whole table, since one table holds the rows of many sources.
        // Should it fail midway, the rows found so far are dropped as well.
        for (wa->goTop(); !wa->eof(); wa->skip()) {
            if (!text::equalsExactly(wa->text(QStringLiteral("source")), source)) continue;
            const QString t = wa->trimmed(QStringLiteral("entry"));
            if (t.isEmpty()) continue;
            found.append({t, wa->value(QStringLiteral("uses")).toInt(), wa->value(QStringLiteral("lastused")).toDateTime()});
        }
    } catch (const Error&) {
        return {};
    }
    // With MostUsed, 5 uses come before 3, and two entries of 3 uses are ordered by the later
    // date. Full ties keep their table order.
    std::stable_sort(found.begin(), found.end(), [order](const E& a, const E& b) {
        if (order == Order::MostUsed && a.uses != b.uses) return a.uses > b.uses;
        return a.last > b.last;
    });
    QStringList out;
    // When a text has several rows, its best-ranked one comes first after the sort and the rest
    // are skipped.
    for (const auto& e : found)
        if (!out.contains(e.text)) out << e.text;
    return out;
}

void AutoCompleteStore::remember(const QString& source, const QString& entry) const {
    const QString t = entry.trimmed();
    // A text of 100 characters is still kept; one of 101 is dropped without a message.
    if (t.isEmpty() || t.size() > 100) return;
    auto wa = openStore(m_path, m_layout, true);
    if (!wa) return;
    try {
        for (wa->goTop(); !wa->eof(); wa->skip()) {
            if (text::equalsExactly(wa->text(QStringLiteral("source")), source) &&
                text::equalsExactly(wa->text(QStringLiteral("entry")), t)) {
                wa->put(QStringLiteral("uses"), Value(wa->value(QStringLiteral("uses")).toInt() + 1));
                wa->put(QStringLiteral("lastused"), Value(QDateTime::currentDateTime()));
                wa->flush();
                return;
            }
        }
        wa->append({{QStringLiteral("source"), Value(source)},
                    {QStringLiteral("entry"), Value(t)},
                    {QStringLiteral("uses"), Value(qint64(1))},
                    {QStringLiteral("lastused"), Value(QDateTime::currentDateTime())}});
        wa->flush();
    } catch (const Error&) {
        // A text the code page cannot hold, a full disk: the entry is simply not remembered.
    }
}

AutoComplete::AutoComplete(QLineEdit* box, const AutoCompleteStore* store, QString source,
                           AutoCompleteStore::Order order)
    : QObject(box), m_box(box), m_store(store), m_source(std::move(source)), m_order(order),
      m_completer(new QCompleter(this)) {
    m_completer->setModel(new QStringListModel(m_completer));
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Tells the completer not to count on alphabetical order: the list arrives ranked by the store
    // and must be offered in that order.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setFilterMode(Qt::MatchStartsWith);
    box->setCompleter(m_completer);
    box->installEventFilter(this);
}

AutoComplete* AutoComplete::attach(QLineEdit* box, const AutoCompleteStore* store, const QString& source,
                                   AutoCompleteStore::Order order) {
    // The box owns the new object as its parent, but the store is only pointed to and must outlive
    // the box.
    auto* a = new AutoComplete(box, store, source, order);
    a->reload();
    return a;
}

void AutoComplete::reload() {
    static_cast<QStringListModel*>(m_completer->model())->setStringList(m_store->entries(m_source, m_order));
}

void AutoComplete::rememberText() {
    const QString t = m_box->text().trimmed();
    // If the box held "Oak" on entry, leaving it alone counts no use. Changing it to "Elm" counts
    // one, and a second call with "Elm" counts none.
    if (t.isEmpty() || t == m_lastRemembered) return;
    m_lastRemembered = t;
    m_store->remember(m_source, t);
}

bool AutoComplete::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        m_lastRemembered = m_box->text().trimmed();
        reload();
    }
    return false;
}

} // namespace hl
