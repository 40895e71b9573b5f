#include "platform/table/indextag.h"
#include <algorithm>
#include <cstring>
#include "platform/table/workarea.h"

namespace hl::table {

IndexTag::IndexTag(const TagDef& def, const DbfHeader& header, const QString& table)
    : m_def(def), m_key(def.key, header, QStringLiteral("tag %1 of %2").arg(def.name, table)) {
    if (!def.forExpr.trimmed().isEmpty()) {
        m_for = std::make_unique<KeyExpr>(def.forExpr, header, QStringLiteral("tag %1 of %2").arg(def.name, table));
        if (m_for->resultType() != 'L')
            throw TableError(QStringLiteral("The FOR condition \"%1\" of tag %2 of %3 is no condition.").arg(def.forExpr, def.name, table));
    }
}

bool IndexTag::holds(const char* record) const { return !m_for || m_for->test(record); }

bool IndexTag::less(quint32 a, quint32 b) const {
    const int c = std::memcmp(keyOf(a), keyOf(b), size_t(keyLength()));
    return c < 0 || (c == 0 && a < b);
}

void IndexTag::rebuild(const char* records, qint64 count, int recordLen) {
    const size_t kl = size_t(keyLength());
    m_keys.assign(size_t(count) * kl, '\0');
    m_in.assign(size_t(count), 0);
    m_order.clear();
    m_order.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const char* rec = records + i * recordLen;
        m_key.key(rec, m_keys.data() + size_t(i) * kl);
        if (holds(rec)) {
            m_in[size_t(i)] = 1;
            m_order.push_back(quint32(i + 1));
        }
    }
    std::sort(m_order.begin(), m_order.end(), [this](quint32 a, quint32 b) { return less(a, b); });
}

qint64 IndexTag::positionOf(quint32 recno) const {
    if (recno == 0 || recno > m_in.size() || !m_in[recno - 1]) return -1;
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), recno, [this](quint32 a, quint32 b) { return less(a, b); });
    if (it == m_order.end() || *it != recno) return -1;
    return qint64(it - m_order.begin());
}

void IndexTag::update(quint32 recno, const char* record) {
    const size_t kl = size_t(keyLength());
    if (recno > m_in.size()) {
        m_keys.resize(size_t(recno) * kl, '\0');
        m_in.resize(recno, 0);
    }
    std::vector<char> fresh(kl);
    m_key.key(record, fresh.data());
    const bool in = holds(record);
    char* stored = m_keys.data() + size_t(recno - 1) * kl;
    if (bool(m_in[recno - 1]) == in && std::memcmp(stored, fresh.data(), kl) == 0) return;
    if (m_in[recno - 1]) {
        const qint64 pos = positionOf(recno);
        if (pos >= 0) m_order.erase(m_order.begin() + pos);
    }
    std::memcpy(stored, fresh.data(), kl);
    m_in[recno - 1] = in;
    if (in) {
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), recno, [this](quint32 a, quint32 b) { return less(a, b); });
        m_order.insert(it, recno);
    }
}

void IndexTag::truncate(qint64 count) {
    if (count >= qint64(m_in.size())) return;
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [count](quint32 r) { return qint64(r) > count; }), m_order.end());
    m_in.resize(size_t(count));
    m_keys.resize(size_t(count) * size_t(keyLength()));
}

qint64 IndexTag::lowerBound(const QByteArray& key) const {
    const size_t n = size_t(qMin<qsizetype>(key.size(), keyLength()));
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), key, [this, n](quint32 r, const QByteArray& k) {
        return std::memcmp(keyOf(r), k.constData(), n) < 0;
    });
    return qint64(it - m_order.begin());
}

qint64 IndexTag::upperBound(const QByteArray& key) const {
    const size_t n = size_t(qMin<qsizetype>(key.size(), keyLength()));
    const auto it = std::upper_bound(m_order.begin(), m_order.end(), key, [this, n](const QByteArray& k, quint32 r) {
        return std::memcmp(k.constData(), keyOf(r), n) < 0;
    });
    return qint64(it - m_order.begin());
}

bool IndexTag::keyStartsWith(qint64 pos, const QByteArray& key) const {
    if (pos < 0 || pos >= size()) return false;
    if (key.size() > keyLength()) return false;
    return std::memcmp(keyOf(recnoAt(pos)), key.constData(), size_t(key.size())) == 0;
}

bool IndexTag::hiddenByUnique(qint64 pos) const {
    if (!m_def.unique || pos <= 0) return false;
    return std::memcmp(keyOf(recnoAt(pos)), keyOf(recnoAt(pos - 1)), size_t(keyLength())) == 0;
}

} // namespace hl::table
