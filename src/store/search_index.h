// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a store's search index (store_schema.h) can narrow a search: the index
// folds letter case its own way (FTS5's, from an older Unicode table), so it
// is asked only for runs of characters on which its folding and ours agree;
// whatever it returns is only a candidate, which like() then decides.
#include "store/like_pattern.h"

#include <QString>

#include <optional>

namespace db {

// The FTS5 query that finds every row the pattern can match (and more), or
// nothing when the pattern holds no run of three index-safe characters.
std::optional<QString> searchIndexQuery(const LikePattern &pattern);

// Works out what every search of this process needs once (the folding
// tables, and which characters the index folds otherwise): 3 ms that the
// first search would spend otherwise. Safe to call on any thread, and
// while a search runs, which then waits for the part it needs.
void prepareForSearches();

// Whether the index folds every character that our folding makes equal to c
// (a folded character) to one and the same character.
bool isIndexSafe(char32_t c);

} // namespace db
