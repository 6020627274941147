#pragma once
// Replacing a file as a whole, so that it holds either all of its old bytes
// or all of the new ones whatever happens meanwhile (a full disk, a quota, a
// file-size limit, the program killed, the machine stopped): the new bytes go
// to a temporary file beside it in the same directory, which is flushed to
// the disk and renamed over the file; then the directory is flushed, so that
// the rename itself is on the disk. Used by the record file service and by
// the font tool's outputs.
//
// Every function returns 0 or the errno value of the failure.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/FixedText.h"

struct stat;

namespace fonted {

using PathText = FixedText<4096>;

// The path that `path` reaches once the symbolic links at its end are
// followed, one after the other (a relative link is taken from the link's own
// directory). A path that is no link, or that names nothing, is its own end:
// a link to a missing file ends at that missing file. ELOOP after 40 links.
int followLinks(std::string_view path, PathText& end);

// A temporary file beside a target, open for reading and writing, and locked
// against every other process that would make one for the same target.
struct SiblingFile {
    PathText path;       // empty when there is none
    int descriptor = -1; // where the new bytes are written
    int lock = -1;       // holds the lock from the making to the rename
};

// Makes a new, empty file in the directory of `target` with the permission
// bits `mode` (less the process's umask). Each target has one such name,
// ".fonted-<its name>.tmp": a file of that name that a process killed during
// a replacement left is removed first, and while another process writes its
// own file of that name, this waits until that one has been renamed or
// removed. So a target never has more than one temporary file beside it,
// and none once a replacement has completed.
int createSibling(std::string_view target, mode_t mode, SiblingFile& sibling);

// Gives the sibling the permission bits of the file `like` describes, and its
// owner and group where the process may set them (a file of another user,
// rewritten by someone who may write it but not give it away, becomes the
// writer's).
int copyOwnerAndMode(const SiblingFile& sibling, const struct stat& like);

// Gives the sibling the extended attributes of the file at `like` (its access
// control list among them) and removes those the sibling has that `like` has
// not (one inherited from the directory), so that the new file is shared as
// the old one was. Called after copyOwnerAndMode, whose change of owner
// would clear some of them. An attribute that cannot be read or set does not
// stop the replacement: a line for each, "the extended attribute <name> was
// not kept (<reason>)", is added to `notKept`, for the caller to show.
void copyAttributes(const SiblingFile& sibling, const char* like,
                    std::vector<std::string>& notKept);

// Writes all of the bytes at `offset`, going on after short writes; a write
// that takes nothing is a full disk (ENOSPC).
int writeAllAt(int descriptor, const std::uint8_t* bytes, std::size_t size, std::int64_t offset);

// Flushes the sibling's bytes to the disk and closes its descriptor,
// keeping its name and its lock, so that several outputs can all be on the
// disk before any of them takes its place. On failure the sibling is
// removed.
int flushSibling(SiblingFile& sibling);

// Flushes the sibling to the disk and closes it (unless flushSibling did),
// renames it over `target`, then flushes the directory and gives up the
// lock. On failure the sibling is removed and the target is as it was;
// either way the sibling is gone afterwards. A failing
// flush of the directory is not reported: by then the rename has been made,
// and after a crash the directory holds the old file or the new one.
int commitSibling(SiblingFile& sibling, std::string_view target);

// Closes and removes the sibling, if there is one.
void discardSibling(SiblingFile& sibling);

} // namespace fonted
