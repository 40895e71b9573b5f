#pragma once
#include <QtGlobal>
#include <deque>
#include <vector>
#include "platform/cdx/node.h"

namespace hl::cdx {

// What an index file handle keeps of its pages, by page: a slot for each page number that
// has something, found without hashing. References stay valid until the entry is erased
// or the table cleared.
template <typename T> class PageTable {
public:
    T* find(quint32 offset) {
        const size_t p = offset / kPageSize;
        if (p >= m_slotOf.size() || m_slotOf[p] == 0) return nullptr;
        return &m_slots[m_slotOf[p] - 1];
    }
    // The entry at `offset`, made (a default T) when there is none.
    T& operator[](quint32 offset) {
        if (T* t = find(offset)) return *t;
        const size_t p = offset / kPageSize;
        if (p >= m_slotOf.size()) m_slotOf.resize(std::max(p + 1, m_slotOf.size() * 2), 0);
        quint32 slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            m_slots.emplace_back();
            slot = quint32(m_slots.size() - 1);
        }
        m_slotOf[p] = slot + 1;
        ++m_size;
        return m_slots[slot];
    }
    void erase(quint32 offset) {
        const size_t p = offset / kPageSize;
        if (p >= m_slotOf.size() || m_slotOf[p] == 0) return;
        const quint32 slot = m_slotOf[p] - 1;
        m_slots[slot] = T{};
        m_free.push_back(slot);
        m_slotOf[p] = 0;
        --m_size;
    }
    // Erases the entries for which `drop(entry)` is true.
    template <typename Drop> void eraseIf(Drop drop) {
        for (size_t p = 0; p < m_slotOf.size(); ++p)
            if (m_slotOf[p] != 0 && drop(m_slots[m_slotOf[p] - 1])) erase(quint32(p * kPageSize));
    }
    void clear() {
        m_slotOf.clear();
        m_slots.clear();
        m_free.clear();
        m_size = 0;
    }
    size_t size() const { return m_size; }

private:
    std::vector<quint32> m_slotOf;  // by page number: its slot + 1, 0 for none
    std::deque<T> m_slots;
    std::vector<quint32> m_free;
    size_t m_size = 0;
};

} // namespace hl::cdx
