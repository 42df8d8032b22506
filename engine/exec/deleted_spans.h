// The spans of a text that one delete statement has already removed. Every chunk of the statement
// was resolved against the text as it was before the first deletion, so each later chunk is moved
// back by what was deleted before it, and a part deleted twice is deleted once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class ZtDeletedSpans
{
public:
    // `position` of the original text as a position of the text now.
    uint32_t Map(uint32_t position) const
    {
        uint32_t covered = 0;
        for (const Span& span : m_spans) {
            if (span.start >= position) break;
            covered += std::min(span.finish, position) - span.start;
        }
        return position - covered;
    }

    // Records [start, finish) of the original text as deleted, merging what it overlaps or touches.
    void Add(uint32_t start, uint32_t finish)
    {
        Span added{start, std::max(start, finish)};
        std::vector<Span> merged;
        merged.reserve(m_spans.size() + 1);
        for (const Span& other : m_spans) {
            if (other.finish < added.start || other.start > added.finish) {
                merged.push_back(other);
            } else {
                added.start = std::min(added.start, other.start);
                added.finish = std::max(added.finish, other.finish);
            }
        }
        merged.push_back(added);
        std::sort(merged.begin(), merged.end(),
                  [](const Span& a, const Span& b) { return a.start < b.start; });
        m_spans.swap(merged);
    }

private:
    struct Span
    {
        uint32_t start;
        uint32_t finish;
    };
    // Disjoint and sorted.
    std::vector<Span> m_spans;
};
