// Stepping through search results whose objects may have left their tree.
//
// A locate or query job hands its window the results, each pointing at a tree object.
// While the window steps through them one at a time, the operator may delete objects
// from the tree, so a result's object can be gone. The window asks of each result
// whether its object still exists before it follows it, and passes over the ones that
// are gone:
//
//   next = nextLiveResult(results, next, [](auto& r) { return r.liveObject() != nullptr; });
//
// Results is any indexed sequence (size() and operator[]).
#pragma once

#include <cstddef>

// The index of the first result from `from` on for which isLive answers true, or
// results.size() when none does.
template <class Results, class IsLive>
std::size_t nextLiveResult(const Results& results, std::size_t from, IsLive&& isLive) {
    while (from < results.size() && !isLive(results[from]))
        ++from;
    return from < results.size() ? from : results.size();
}
