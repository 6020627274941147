// The record file service on its own: one-byte records over real files in a
// fresh temporary directory per test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/RecordFile.h"
#include "support/FileBytes.h"
#include "support/Processes.h"
#include "support/ReadFaults.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = FileBytes;

// The names in a directory, in order.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class RecordFileTest : public ScratchDirectoryTest {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        files.workingDirectory = dir.string();
    }

    // The steps as a command takes them, one after the other until one
    // fails: the failure a step returns is thrown.
    static void orThrow(const FileResult& result) {
        if (result) throw *result;
    }
    void openFile(std::string_view name, int recordLength, int place, RecordAccess access) {
        orThrow(openRecordFile(files, name, recordLength, place, access));
    }
    // One record, read and written as a range of one.
    int readOne(std::int64_t record, int place) {
        std::array<std::uint8_t, 1> value{0xA5};
        orThrow(readRecords(files, record, value, place));
        return value[0];
    }
    void writeOne(std::int64_t record, std::uint8_t value, int place) {
        orThrow(writeRecords(files, record, std::array{value}, place));
    }
    void readMany(std::int64_t first, std::span<std::uint8_t> records, int place) {
        orThrow(readRecords(files, first, records, place));
    }
    void writeMany(std::int64_t first, std::span<const std::uint8_t> records, int place) {
        orThrow(writeRecords(files, first, records, place));
    }
    void closeFile(int place) { orThrow(closeRecordFile(files, place)); }

    // Runs steps that must fail; returns the failure, after which no file
    // is open.
    FileFailure failure(const std::function<void()>& steps) {
        try {
            steps();
        } catch (const FileFailure& failed) {
            EXPECT_EQ(files.descriptor, -1) << "the file is closed by the failure";
            return failed;
        }
        ADD_FAILURE() << "the step did not fail";
        return {};
    }

    RecordFiles files;
};

TEST_F(RecordFileTest, AMissingNameIsCreatedEmptyUnderItsUpperCaseName) {
    // For reading, at once.
    openFile("new.fnt", 1, 1, RecordAccess::Read);
    EXPECT_TRUE(fs::exists(dir / "NEW.FNT"));
    EXPECT_EQ(readOne(1, 2), 0);
    EXPECT_EQ(readOne(70000, 2), 0);
    closeFile(3);
    closeFile(3); // nothing open: nothing happens
    EXPECT_EQ(fs::file_size(dir / "NEW.FNT"), 0u);
    EXPECT_FALSE(fs::exists(dir / "new.fnt"));

    // To be replaced, at the close: until then there is only the new file
    // beside it.
    openFile("other", 1, 1, RecordAccess::Replace);
    writeOne(2, 7, 2);
    EXPECT_FALSE(fs::exists(dir / "OTHER"));
    closeFile(3);
    EXPECT_EQ(readBytes(dir / "OTHER"), (Bytes{0, 7}));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"NEW.FNT", "OTHER"}));
}

TEST_F(RecordFileTest, WritingTheFirstRecordsOfALongerFileKeepsItsLength) {
    writeBytes(dir / "TEN", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    openFile("ten", 1, 1, RecordAccess::Replace);
    for (int r = 1; r <= 3; ++r) writeOne(r, 100 + r, 2);
    EXPECT_EQ(readOne(2, 3), 102);
    EXPECT_EQ(readOne(4, 3), 4);
    EXPECT_EQ(readOne(11, 3), 0);
    EXPECT_EQ(readBytes(dir / "TEN"), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << "the file changes only at the close";
    closeFile(4);
    EXPECT_EQ(readBytes(dir / "TEN"), (Bytes{101, 102, 103, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(listing(dir), std::vector<std::string>{"TEN"});
}

TEST_F(RecordFileTest, ReadsSeeEarlierWritesAcrossBlocksAndGapsReadZero) {
    const std::int64_t far = 3 * RecordFiles::BlockSize + 17;
    openFile("GAPS", 1, 1, RecordAccess::Replace);
    writeOne(1, 7, 2);
    writeOne(RecordFiles::BlockSize + 1, 8, 2); // first byte of the next block
    writeOne(far, 44, 2);
    writeOne(2, 9, 2);
    EXPECT_EQ(readOne(1, 3), 7);
    EXPECT_EQ(readOne(2, 3), 9);
    EXPECT_EQ(readOne(RecordFiles::BlockSize, 3), 0);
    EXPECT_EQ(readOne(RecordFiles::BlockSize + 1, 3), 8);
    EXPECT_EQ(readOne(2 * RecordFiles::BlockSize + 5, 3), 0);
    EXPECT_EQ(readOne(far, 3), 44);
    EXPECT_EQ(readOne(far + 1, 3), 0);
    closeFile(4);

    Bytes expected(static_cast<std::size_t>(far), 0);
    expected[0] = 7;
    expected[1] = 9;
    expected[RecordFiles::BlockSize] = 8;
    expected[far - 1] = 44;
    EXPECT_EQ(readBytes(dir / "GAPS"), expected);

    // And again after opening it anew, to read it.
    openFile("gaps", 1, 1, RecordAccess::Read);
    EXPECT_EQ(readOne(RecordFiles::BlockSize + 1, 3), 8);
    EXPECT_EQ(readOne(far, 3), 44);
    closeFile(4);
}

TEST_F(RecordFileTest, RangesOfRecordsCrossBlocksAndReadZeroPastTheEnd) {
    const std::int64_t block = RecordFiles::BlockSize;
    writeBytes(dir / "RANGE", Bytes(static_cast<std::size_t>(block + 10), 5));
    openFile("range", 1, 1, RecordAccess::Replace);
    EXPECT_EQ(recordCount(files), block + 10);
    // Bytes 1..20 around the end of the first block, from record block - 10.
    Bytes written(20);
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint8_t>(i + 1);
    writeMany(block - 10, written, 2);
    EXPECT_EQ(readOne(block, 3), 11);
    EXPECT_EQ(readOne(block + 1, 3), 12);
    // A range that runs from the first block, over the written bytes and the
    // rest of the file, to past its end.
    Bytes read(40, 99);
    readMany(block - 15, read, 3);
    Bytes expected(40, 0);
    std::fill_n(expected.begin(), 5, 5);
    std::copy(written.begin(), written.end(), expected.begin() + 5);
    expected[25] = 5; // record block + 10, the last of the file
    EXPECT_EQ(read, expected);
    // Writing past the end makes the file longer; empty ranges do nothing.
    writeMany(block + 20, Bytes{7, 8}, 2);
    EXPECT_EQ(recordCount(files), block + 21);
    readMany(1, {}, 3);
    writeMany(1, {}, 2);
    closeFile(4);
    EXPECT_EQ(recordCount(files), 0);

    Bytes file(static_cast<std::size_t>(block + 21), 5);
    std::copy(written.begin(), written.end(), file.begin() + (block - 11));
    std::fill(file.begin() + block + 10, file.begin() + block + 19, 0);
    file[block + 19] = 7;
    file[block + 20] = 8;
    EXPECT_EQ(readBytes(dir / "RANGE"), file);

    // Misused, a range ends the program at its place, as a record does; an
    // empty one does nothing, even with no file open.
    readMany(0, {}, 5);
    openFile("range", 1, 1, RecordAccess::Replace);
    Bytes one(1);
    const FileFailure recordZero = failure([&] { readMany(0, one, 7); });
    EXPECT_EQ(recordZero.errorNumber, 63);
    EXPECT_EQ(recordZero.place, 7);
    const FileFailure closed = failure([&] { writeMany(1, one, 8); });
    EXPECT_EQ(closed.errorNumber, 51);
    EXPECT_EQ(closed.place, 8);
}

TEST_F(RecordFileTest, MisuseIsReportedAndLeavesNoFile) {
    openFile("A", 1, 1, RecordAccess::Replace);
    writeOne(1, 5, 2);
    const FileFailure recordZero = failure([&] { readOne(0, 7); });
    EXPECT_EQ(recordZero.errorNumber, 63);
    EXPECT_EQ(recordZero.place, 7);

    openFile("A", 1, 1, RecordAccess::Replace);
    EXPECT_EQ(failure([&] { writeOne(-4, 1, 8); }).errorNumber, 63);

    openFile("A", 1, 1, RecordAccess::Replace);
    const FileFailure twice = failure([&] { openFile("B", 1, 9, RecordAccess::Replace); });
    EXPECT_EQ(twice.errorNumber, 55);
    EXPECT_EQ(twice.place, 9);
    EXPECT_TRUE(fs::is_empty(dir)) << "a replacement given up leaves nothing";

    // A file opened for reading takes no records.
    writeBytes(dir / "A", {1, 2});
    openFile("A", 1, 1, RecordAccess::Read);
    const FileFailure readOnly = failure([&] { writeMany(2, Bytes{9}, 10); });
    EXPECT_EQ(readOnly.errorNumber, 51);
    EXPECT_EQ(readOnly.place, 10);
    EXPECT_EQ(readBytes(dir / "A"), (Bytes{1, 2}));
}

TEST_F(RecordFileTest, FileSystemFaultsMapToTheirErrorNumbers) {
    fs::create_directory(dir / "FOLDER");
    fs::create_symlink("/dev/full", dir / "FULL");
    fs::create_symlink("/dev/zero", dir / "ZERO");
    ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0644), 0);
    // A socket, bound to a name in the directory.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "SOCKET").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto before = listing(dir);

    struct Case {
        const char* what;
        std::string name;
        int error;
    } cases[] = {
        {"the name of a directory", "folder", 75},
        {"a missing directory", "nowhere/x", 76},
        {"a name too long for the file system", std::string(300, 'x'), 51},
        {"a device that takes nothing", "full", 75},
        {"a device that never ends", "zero", 75},
        {"a pipe with no writer", "pipe", 75},
        {"a socket", "socket", 75},
    };
    for (const RecordAccess access : {RecordAccess::Read, RecordAccess::Replace}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const FileFailure failed = failure([&] {
                openFile(c.name, 1, 31, access);
                if (access == RecordAccess::Replace) writeOne(1, 65, 32);
                closeFile(33);
            });
            EXPECT_EQ(failed.errorNumber, c.error);
            EXPECT_EQ(failed.place, 31) << "refused when it is opened";
        }
    }
    close(listener);
    EXPECT_EQ(listing(dir), before);
    EXPECT_TRUE(fs::is_directory(dir / "FOLDER"));
}

// Beyond a file-size limit the new file cannot be written: the old file
// stays as it was, and the new one is gone.
TEST_F(RecordFileTest, AReplacementThatFailsLeavesTheOldFileAndNothingElse) {
    const Bytes old(3000, 7);
    writeBytes(dir / "OLD", old);
    for (const std::int64_t more : {std::int64_t{10}, std::int64_t{5000}}) {
        SCOPED_TRACE(more);
        const int status = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{2000, 2000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
            try {
                openFile("old", 1, 1, RecordAccess::Replace);
                writeMany(1, Bytes(static_cast<std::size_t>(more), 9), 2);
                closeFile(3);
            } catch (const FileFailure& failed) {
                return failed.place == 3 && files.descriptor < 0 ? failed.errorNumber : 101;
            }
            return 0;
        });
        EXPECT_EQ(status, 61);
        EXPECT_EQ(readBytes(dir / "OLD"), old);
        EXPECT_EQ(listing(dir), std::vector<std::string>{"OLD"});
    }
}

TEST_F(RecordFileTest, AReadErrorAtTheCloseLeavesTheOldFileAndNothingElse) {
    // The old file's bytes past the first block are copied at the close.
    Bytes old(static_cast<std::size_t>(3 * RecordFiles::BlockSize), 0);
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i % 253);
    writeBytes(dir / "OLD", old);
    openFile("old", 1, 1, RecordAccess::Replace);
    writeMany(1, Bytes{1, 2, 3}, 2);
    const FileFailure failed = failure([&] {
        const ReadFault fault(RecordFiles::BlockSize + 100);
        closeFile(3);
    });
    EXPECT_EQ(failed, (FileFailure{72, 3}));
    EXPECT_EQ(readBytes(dir / "OLD"), old);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"OLD"});
}

TEST_F(RecordFileTest, ALinkIsFollowedAndStays) {
    fs::create_directory(dir / "real");
    writeBytes(dir / "real" / "FONT", {1, 2, 3});
    fs::create_symlink("real/FONT", dir / "LINK");
    fs::create_symlink(dir / "LINK", dir / "AGAIN"); // a link to the link, by its full path
    fs::create_symlink("real/NEW", dir / "DANGLING");
    for (const char* name : {"again", "dangling"}) {
        openFile(name, 1, 1, RecordAccess::Replace);
        writeOne(2, 20, 2);
        closeFile(3);
    }
    EXPECT_EQ(readBytes(dir / "real" / "FONT"), (Bytes{1, 20, 3}));
    EXPECT_EQ(readBytes(dir / "real" / "NEW"), (Bytes{0, 20}));
    EXPECT_EQ(fs::read_symlink(dir / "LINK"), "real/FONT");
    EXPECT_EQ(fs::read_symlink(dir / "AGAIN"), dir / "LINK");
    EXPECT_EQ(fs::read_symlink(dir / "DANGLING"), "real/NEW");
    EXPECT_EQ(listing(dir / "real"), (std::vector<std::string>{"FONT", "NEW"}));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"AGAIN", "DANGLING", "LINK", "real"}));

    // A loop of links is no file.
    fs::create_symlink("LOOP", dir / "LOOP");
    EXPECT_EQ(failure([&] { openFile("loop", 1, 4, RecordAccess::Replace); }),
              (FileFailure{51, 4}));
}

TEST_F(RecordFileTest, AReplacedFileKeepsItsPermissionBits) {
    for (const fs::perms perms :
         {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write,
          fs::perms::owner_all | fs::perms::group_all}) {
        writeBytes(dir / "F", {1});
        fs::permissions(dir / "F", perms);
        openFile("f", 1, 1, RecordAccess::Replace);
        writeOne(1, 2, 2);
        closeFile(3);
        EXPECT_EQ(readBytes(dir / "F"), Bytes{2});
        EXPECT_EQ(fs::status(dir / "F").permissions(), perms);
    }
}

// Where no new file can take the old one's place, the records go into the
// old file itself: a file of several names (each must see the new bytes),
// and a directory the user may not write in.
TEST_F(RecordFileTest, WhereNoNewFileCanBeMadeTheFileIsWrittenInPlace) {
    writeBytes(dir / "NAMED", {1, 2, 3});
    fs::create_hard_link(dir / "NAMED", dir / "TWICE");
    openFile("named", 1, 1, RecordAccess::Replace);
    writeOne(4, 4, 2);
    closeFile(3);
    EXPECT_EQ(readBytes(dir / "TWICE"), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(fs::hard_link_count(dir / "NAMED"), 2u);

    fs::create_directory(dir / "shut");
    writeBytes(dir / "shut" / "OPEN", {1, 2, 3});
    fs::permissions(dir / "shut" / "OPEN", fs::perms::all);
    const fs::perms searchOnly =
        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(dir, searchOnly);
    // Nobody may make a file in it, its owner neither.
    fs::permissions(dir / "shut", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_exec | fs::perms::others_exec);
    struct stat before;
    ASSERT_EQ(stat((dir / "shut" / "OPEN").c_str(), &before), 0);
    EXPECT_EQ(asNobody([&] {
                  try {
                      openFile("shut/open", 1, 1, RecordAccess::Replace);
                      writeMany(2, Bytes{8, 9}, 2);
                      closeFile(3);
                  } catch (const FileFailure& failed) {
                      return failed.errorNumber;
                  }
                  return 0;
              }),
              0);
    struct stat after;
    ASSERT_EQ(stat((dir / "shut" / "OPEN").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
    EXPECT_EQ(readBytes(dir / "shut" / "OPEN"), (Bytes{1, 8, 9}));
    EXPECT_EQ(listing(dir / "shut"), std::vector<std::string>{"OPEN"});
}

// In place, a save that does not fit under a file-size limit is refused
// before a byte of the old file changes, whether it is found at the close, by
// a range of records over several blocks, or by a record beyond the block
// held; both names keep the old bytes.
TEST_F(RecordFileTest, AnInPlaceReplacementThatDoesNotFitLeavesTheOldFile) {
    const Bytes old(3000, 7);
    const std::int64_t block = RecordFiles::BlockSize;
    struct Write {
        std::int64_t first;
        std::size_t count; // 1: one record by writeOne
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
        int place; // where the failure is reported
    } cases[] = {
        {"within the first block", {{1, 5000}}, 3},
        {"over several blocks", {{1, static_cast<std::size_t>(block) + 5000}}, 2},
        {"a record, then one beyond its block", {{1, 1}, {block + 5000, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "TWICE");
        writeBytes(dir / "NAMED", old);
        fs::create_hard_link(dir / "NAMED", dir / "TWICE");
        const int status = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4000, 4000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
            try {
                openFile("named", 1, 1, RecordAccess::Replace);
                for (const Write& w : c.writes) {
                    if (w.count == 1)
                        writeOne(w.first, 9, 2);
                    else
                        writeMany(w.first, Bytes(w.count, 9), 2);
                }
                closeFile(3);
            } catch (const FileFailure& failed) {
                return failed.place == c.place && files.descriptor < 0 ? failed.errorNumber : 101;
            }
            return 0;
        });
        EXPECT_EQ(status, 61);
        EXPECT_EQ(readBytes(dir / "NAMED"), old);
        EXPECT_EQ(fs::hard_link_count(dir / "NAMED"), 2u);
        EXPECT_EQ(listing(dir), (std::vector<std::string>{"NAMED", "TWICE"}));
    }
}

// A process killed while it replaces a file leaves its new file beside it;
// the next one's replacement takes that name over, so that however many are
// killed there is never more than one, and none once a replacement is done.
TEST_F(RecordFileTest, NewFilesLeftByKilledReplacementsAreTakenOverByTheNext) {
    writeBytes(dir / "FONT", {1, 2, 3});
    for (int kill = 0; kill < 3; ++kill) {
        const int status = inChild([&] {
            openFile("font", 1, 1, RecordAccess::Replace);
            writeMany(1, Bytes(5000, 9), 2);
            raise(SIGKILL);
            return 0;
        });
        EXPECT_EQ(status, -1) << "killed";
        const std::vector<std::string> names = listing(dir);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1], "FONT");
        EXPECT_TRUE(names[0].starts_with(".fonted-") && names[0].ends_with(".tmp")) << names[0];
    }
    EXPECT_EQ(readBytes(dir / "FONT"), (Bytes{1, 2, 3}));
    openFile("font", 1, 1, RecordAccess::Replace);
    writeOne(2, 20, 2);
    closeFile(3);
    EXPECT_EQ(readBytes(dir / "FONT"), (Bytes{1, 20, 3}));
    EXPECT_EQ(listing(dir), std::vector<std::string>{"FONT"});
}

// The new file's name is made from the file's, and still fits beside a file
// of the longest name a directory holds.
TEST_F(RecordFileTest, AFileOfTheLongestNameIsReplaced) {
    const std::string name(255, 'N');
    writeBytes(dir / name, {1, 2});
    openFile(name, 1, 1, RecordAccess::Replace);
    writeOne(1, 5, 2);
    closeFile(3);
    EXPECT_EQ(readBytes(dir / name), (Bytes{5, 2}));
    EXPECT_EQ(listing(dir), std::vector<std::string>{name});
}

// Whether the process waits for a lock, as the system's list of locks shows.
bool waitsForALock(pid_t process) {
    std::ifstream locks("/proc/locks");
    std::string pid(1, ' ');
    pid += std::to_string(process);
    pid += ' ';
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(pid) != std::string::npos)
            return true;
    return false;
}

// Two processes replacing one file at once take turns: the second waits
// until the first's new file has taken the file's place, and only then makes
// its own, so that they never write one new file together and there is never
// more than one beside the file.
TEST_F(RecordFileTest, TwoReplacementsOfOneFileAtOnceTakeTurns) {
    writeBytes(dir / "FONT", {1, 2, 3});
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const auto replace = [&](std::size_t count, int value, const std::function<void()>& before) {
        try {
            openFile("font", 1, 1, RecordAccess::Replace);
            writeMany(1, Bytes(count, static_cast<std::uint8_t>(value)), 2);
            before();
            closeFile(3);
        } catch (const FileFailure& failed) {
            _exit(failed.errorNumber);
        }
        _exit(0);
    };
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        replace(3000, 1, [&] {
            char signal = 'r';
            if (write(ready[1], &signal, 1) != 1 || read(go[0], &signal, 1) != 1) _exit(101);
        });
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the first has its new file";
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) replace(2000, 2, [] {});
    // Until the second waits for the lock, or has ended.
    int status = 0;
    bool ended = false;
    for (int poll = 0; poll < 10000 && !waitsForALock(second); ++poll) {
        ended = waitpid(second, &status, WNOHANG) == second;
        if (ended) break;
        usleep(1000);
    }
    EXPECT_FALSE(ended) << "the second replacement went on beside the first";
    EXPECT_EQ(listing(dir).size(), 2u) << "the file and one new file";
    ASSERT_EQ(write(go[1], "g", 1), 1);
    for (const pid_t child : {first, second}) {
        if (child == second && ended) continue;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Bytes expected(3000, 1);
    std::fill_n(expected.begin(), 2000, 2);
    EXPECT_EQ(readBytes(dir / "FONT"), expected) << "the second's records over the first's";
    EXPECT_EQ(listing(dir), std::vector<std::string>{"FONT"});
    for (const int end : {ready[0], ready[1], go[0], go[1]}) close(end);
}

TEST_F(RecordFileTest, AFileThatMayOnlyBeReadIsReadButNotReplaced) {
    writeBytes(dir / "LOCKED", {1, 2, 3});
    fs::permissions(dir / "LOCKED",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // Reported as its status: 0 for each file read as it is, else the error.
    const int read = asNobody([&] {
        try {
            openFile("locked", 1, 5, RecordAccess::Read);
            Bytes bytes(4, 9);
            readMany(1, bytes, 6);
            closeFile(7);
            return bytes == Bytes{1, 2, 3, 0} ? 0 : 101;
        } catch (const FileFailure& failed) {
            return failed.errorNumber;
        }
    });
    EXPECT_EQ(read, 0);
    const int replaced = asNobody([&] {
        try {
            openFile("locked", 1, 5, RecordAccess::Replace);
        } catch (const FileFailure& failed) {
            return files.descriptor == -1 && failed.place == 5 ? failed.errorNumber : 101;
        }
        return 0;
    });
    EXPECT_EQ(replaced, 75);
    EXPECT_EQ(readBytes(dir / "LOCKED"), (Bytes{1, 2, 3}));
    EXPECT_EQ(listing(dir), std::vector<std::string>{"LOCKED"});
}

TEST_F(RecordFileTest, NamesResolveWithTheirLastComponentUpperCased) {
    fs::create_directories(dir / "sub" / "deeper");
    writeBytes(dir / "sub" / "mixed.Fnt", {});
    writeBytes(dir / "Twice.fnt", {});
    writeBytes(dir / "twice.FNT", {});
    writeBytes(dir / "TWICE.fnt", {});
    writeBytes(dir / "Exact.fnt", {});
    writeBytes(dir / "EXACT.FNT", {});
    const std::string d = dir.string();
    struct Case {
        std::string typed;
        std::string path;
    } cases[] = {
        {"plain.fnt", d + "/PLAIN.FNT"},          {"sub/deeper/x.fnt", d + "/sub/deeper/X.FNT"},
        {"sub/MIXED.FNT", d + "/sub/mixed.Fnt"},  // only other case on disk
        {"twice.FNT", d + "/twice.FNT"},          // several: the one spelt as typed
        {"twice.fnt", d + "/TWICE.fnt"},          // several, none as typed: first in byte order
        {"exact.fnt", d + "/EXACT.FNT"},          // the upper-case file wins
        {d + "/sub/abs.fnt", d + "/sub/ABS.FNT"}, // absolute: no working directory
        {"nowhere/y.fnt", d + "/nowhere/Y.FNT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(resolveRecordFileName(files, c.typed).view()), c.path) << c.typed;

    files.workingDirectory = d + "/";
    EXPECT_EQ(std::string(resolveRecordFileName(files, "a").view()), d + "/A");
    files.workingDirectory.clear();
    EXPECT_EQ(std::string(resolveRecordFileName(files, "rel/a.b").view()), "rel/A.B");
}

TEST_F(RecordFileTest, AFileKnownOnlyInOtherLetterCaseIsWrittenInPlace) {
    writeBytes(dir / "Lower.fnt", {1, 2, 3, 4});
    openFile("LOWER.FNT", 1, 1, RecordAccess::Replace);
    EXPECT_EQ(readOne(4, 2), 4);
    writeOne(2, 200, 2);
    closeFile(3);
    EXPECT_EQ(readBytes(dir / "Lower.fnt"), (Bytes{1, 200, 3, 4}));
    EXPECT_FALSE(fs::exists(dir / "LOWER.FNT"));
}

TEST_F(RecordFileTest, AFileIdentityTellsEachVersionOfTheFileApart) {
    const PathText path = resolveRecordFileName(files, "font");
    const auto setModified = [&](std::int64_t seconds, long nanoseconds) {
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {static_cast<time_t>(seconds), nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.chars, times, 0), 0);
    };
    const auto putFile = [&](const Bytes& bytes) {
        writeBytes(dir / "FONT", bytes);
        setModified(1000000, 500);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool same;
    };
    const Case cases[] = {
        {"untouched", [] {}, true},
        {"read", [&] { readBytes(dir / "FONT"); }, true},
        {"another size",
         [&] {
             putFile({1, 2, 3, 4});
         },
         false},
        {"another modification time", [&] { setModified(1000000, 501); }, false},
        {"a new file of the same bytes and time",
         [&] {
             fs::rename(dir / "FONT", dir / "OLD");
             putFile({1, 2, 3});
         },
         false},
    };
    for (const Case& c : cases) {
        fs::remove(dir / "OLD");
        putFile({1, 2, 3});
        const FileIdentity before = fileIdentity(path);
        ASSERT_TRUE(before.exists);
        c.change();
        EXPECT_EQ(fileIdentity(path) == before, c.same) << c.what;
    }

    // A link gives the identity of the file it names; no file, none.
    fs::create_symlink("FONT", dir / "LINK");
    EXPECT_EQ(fileIdentity(resolveRecordFileName(files, "link")), fileIdentity(path));
    EXPECT_FALSE(fileIdentity(resolveRecordFileName(files, "missing")).exists);
    EXPECT_FALSE(fileIdentity(PathText{}).exists);

    // The file open for reading, as it is; nothing open, or open to be
    // replaced, none.
    EXPECT_FALSE(openFileIdentity(files).exists);
    openFile("font", 1, 1, RecordAccess::Read);
    EXPECT_EQ(openFileIdentity(files), fileIdentity(path));
    closeFile(2);
    EXPECT_FALSE(openFileIdentity(files).exists);
    openFile("font", 1, 1, RecordAccess::Replace);
    EXPECT_FALSE(openFileIdentity(files).exists);
    closeFile(2);
}

} // namespace
} // namespace fonted::testing
