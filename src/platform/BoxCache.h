#pragma once

#include "platform/BoxStore.h"

#include <optional>

// What reading a box decoded to, kept until the store's revision changes: the screens ask for
// the same records on every change of state, and decoding them each time costs more than
// drawing them.
template <typename T> class BoxCache {
public:
    template <typename Decode> T get(const Box& box, Decode&& decode) const {
        // Taken before the read: a write in between makes the next call decode again.
        const quint64 revision = box.revision();
        if (!m_value || m_revision != revision) {
            m_value = decode();
            m_revision = revision;
        }
        return *m_value;
    }

private:
    mutable std::optional<T> m_value;
    mutable quint64 m_revision = 0;
};
