#pragma once

#include "catalogue/release/ReleaseChanges.h"
#include "catalogue/release/ReleaseRecord.h"

#include <utility>
#include <vector>

namespace skyrell::release {

// The changes from `older` to `newer` of one set. Rows are matched by ID,
// then the rest by PdfFileName (in any letter case). A document is changed
// when pages differ in text or drawing, or pages were added or removed; one
// whose file was made anew with the same pages is not. A document without
// page hashes on either side (not read, unreadable) is not compared.
ReleaseChanges compareReleases(const ReleaseRecord &older, const ReleaseRecord &newer);

// The files of rows matched between the releases, as (older, newer) file
// names, each pair once: what a comparison must read when both files exist.
std::vector<std::pair<QString, QString>> matchedDocuments(const std::vector<ReleaseRow> &older,
                                                          const std::vector<ReleaseRow> &newer);

} // namespace skyrell::release
