// The record file service on its own: one-byte records over real files in a
// fresh temporary directory per test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/ProgramEnd.h"
#include "console/RecordFile.h"
#include "console/ScreenReader.h"
#include "support/FileBytes.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = FileBytes;

// The service calls that can fail take a place number as their last argument. Tests give their
// steps different ones, so the number in a report shows which call failed.
class RecordFileTest : public ScratchDirectoryTest {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        files.workingDirectory = dir.string();
        console.textColour = 1; // so that the report can be read back
    }

    // Runs a step that must end the program; returns how it ended.
    ProgramEnd failure(const std::function<void()>& step) {
        // A failing step also closes the file, so a test can open one again straight afterwards.
        // If nothing is thrown, the test is marked as failed and goes on with an empty ProgramEnd.
        try {
            step();
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.reason, ProgramEnd::Reason::Error);
            EXPECT_EQ(files.descriptor, -1) << "the file is closed by the report";
            return end;
        }
        ADD_FAILURE() << "the step did not end the program";
        return {};
    }

    Console console;
    RecordFiles files;
};

TEST_F(RecordFileTest, AMissingNameIsCreatedEmptyUnderItsUpperCaseName) {
    openRecordFile(console, files, "new.fnt", 1, 1);
    // Reads past the end give 0 and do not lengthen the file, not even for record 70000, so its
    // size is still 0 after closing.
    EXPECT_EQ(readRecord(console, files, 1, 2), 0);
    EXPECT_EQ(readRecord(console, files, 70000, 2), 0);
    closeRecordFile(console, files, 3);
    closeRecordFile(console, files, 3); // nothing open: nothing happens
    EXPECT_TRUE(fs::exists(dir / "NEW.FNT"));
    EXPECT_EQ(fs::file_size(dir / "NEW.FNT"), 0u);
    EXPECT_FALSE(fs::exists(dir / "new.fnt"));
}

TEST_F(RecordFileTest, WritingTheFirstRecordsOfALongerFileKeepsItsLength) {
    writeBytes(dir / "TEN", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    openRecordFile(console, files, "ten", 1, 1);
    // Records count from 1, and nothing is cut off: 101 to 103 replace the first three, record 4
    // still comes from the old content, and record 11, one past the end, reads as 0.
    for (int r = 1; r <= 3; ++r) writeRecord(console, files, r, 100 + r, 2);
    EXPECT_EQ(readRecord(console, files, 2, 3), 102);
    EXPECT_EQ(readRecord(console, files, 4, 3), 4);
    EXPECT_EQ(readRecord(console, files, 11, 3), 0);
    closeRecordFile(console, files, 4);
    EXPECT_EQ(readBytes(dir / "TEN"), (Bytes{101, 102, 103, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(RecordFileTest, ReadsSeeEarlierWritesAcrossBlocksAndGapsReadZero) {
    const std::int64_t far = 3 * RecordFiles::BlockSize + 17;
    openRecordFile(console, files, "GAPS", 1, 1);
    // The writes go to blocks 0, 1, 3 and back to 0, so moving to another block must not lose
    // record 1, and record 2 has to join it. Block 2 is not written at all and must read as zeros.
    writeRecord(console, files, 1, 7, 2);
    writeRecord(console, files, RecordFiles::BlockSize + 1, 8, 2); // first byte of the next block
    writeRecord(console, files, far, 300, 2);                      // stored as 300 & 255
    writeRecord(console, files, 2, 9, 2);
    EXPECT_EQ(readRecord(console, files, 1, 3), 7);
    EXPECT_EQ(readRecord(console, files, 2, 3), 9);
    EXPECT_EQ(readRecord(console, files, RecordFiles::BlockSize, 3), 0);
    EXPECT_EQ(readRecord(console, files, RecordFiles::BlockSize + 1, 3), 8);
    EXPECT_EQ(readRecord(console, files, 2 * RecordFiles::BlockSize + 5, 3), 0);
    EXPECT_EQ(readRecord(console, files, far, 3), 44);
    EXPECT_EQ(readRecord(console, files, far + 1, 3), 0);
    closeRecordFile(console, files, 4);

    // Record r lies at index r - 1. The highest record written sets the length, so the file ends
    // at far, with zeros in the gaps.
    Bytes expected(static_cast<std::size_t>(far), 0);
    expected[0] = 7;
    expected[1] = 9;
    expected[RecordFiles::BlockSize] = 8;
    expected[far - 1] = 44;
    EXPECT_EQ(readBytes(dir / "GAPS"), expected);

    // And again after opening it anew.
    openRecordFile(console, files, "gaps", 1, 1);
    EXPECT_EQ(readRecord(console, files, RecordFiles::BlockSize + 1, 3), 8);
    EXPECT_EQ(readRecord(console, files, far, 3), 44);
    closeRecordFile(console, files, 4);
}

TEST_F(RecordFileTest, RangesOfRecordsCrossBlocksAndReadZeroPastTheEnd) {
    const std::int64_t block = RecordFiles::BlockSize;
    writeBytes(dir / "RANGE", Bytes(static_cast<std::size_t>(block + 10), 5));
    openRecordFile(console, files, "range", 1, 1);
    EXPECT_EQ(recordCount(files), block + 10);
    // Bytes 1..20 around the end of the first block, from record block - 10.
    Bytes written(20);
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint8_t>(i + 1);
    // The 20 bytes go to records block - 10 to block + 9. The first 11 of them end the first
    // block, so its last record is 11 and the next block opens with 12.
    writeRecords(console, files, block - 10, written, 2);
    EXPECT_EQ(readRecord(console, files, block, 3), 11);
    EXPECT_EQ(readRecord(console, files, block + 1, 3), 12);
    // A range that runs from the first block, over the written bytes and the
    // rest of the file, to past its end.
    Bytes read(40, 99);
    // The range covers records block - 15 to block + 24. The buffer starts out as 99, so the 14
    // zeros past the end must come from the read itself.
    readRecords(console, files, block - 15, read, 3);
    Bytes expected(40, 0);
    std::fill_n(expected.begin(), 5, 5);
    std::copy(written.begin(), written.end(), expected.begin() + 5);
    expected[25] = 5; // record block + 10, the last of the file
    EXPECT_EQ(read, expected);
    // Writing past the end makes the file longer; empty ranges do nothing.
    writeRecords(console, files, block + 20, Bytes{7, 8}, 2);
    EXPECT_EQ(recordCount(files), block + 21);
    readRecords(console, files, 1, {}, 3);
    writeRecords(console, files, 1, {}, 2);
    closeRecordFile(console, files, 4);
    EXPECT_EQ(recordCount(files), 0);

    Bytes file(static_cast<std::size_t>(block + 21), 5);
    std::copy(written.begin(), written.end(), file.begin() + (block - 11));
    // Records block + 11 to block + 19 lie between the old end and the two new bytes, and the gap
    // is filled with zeros.
    std::fill(file.begin() + block + 10, file.begin() + block + 19, 0);
    file[block + 19] = 7;
    file[block + 20] = 8;
    EXPECT_EQ(readBytes(dir / "RANGE"), file);

    // Misused, a range ends the program at its place, as a record does; an
    // empty one does nothing, even with no file open.
    readRecords(console, files, 0, {}, 5);
    openRecordFile(console, files, "range", 1, 1);
    Bytes one(1);
    // This report closes the file, so the write after it meets no open file and ends with 51. The
    // empty range above also began at record 0 and was not refused.
    const ProgramEnd recordZero = failure([&] { readRecords(console, files, 0, one, 7); });
    EXPECT_EQ(recordZero.errorNumber, 63);
    EXPECT_EQ(recordZero.place, 7);
    const ProgramEnd closed = failure([&] { writeRecords(console, files, 1, one, 8); });
    EXPECT_EQ(closed.errorNumber, 51);
    EXPECT_EQ(closed.place, 8);
}

TEST_F(RecordFileTest, MisuseEndsTheProgramWithTheReport) {
    // Each failure closes the file, so it is opened anew for the next case. Record numbers below 1
    // give error 63; opening a second file while one is open gives 55, before B is created.
    openRecordFile(console, files, "A", 1, 1);
    writeRecord(console, files, 1, 5, 2);
    const ProgramEnd recordZero = failure([&] { readRecord(console, files, 0, 7); });
    EXPECT_EQ(recordZero.errorNumber, 63);
    EXPECT_EQ(recordZero.place, 7);
    EXPECT_EQ(rowText(console.screen, 2).substr(0, 24), "Error 63  at pgm-ctr: 7 ");

    openRecordFile(console, files, "A", 1, 1);
    EXPECT_EQ(failure([&] { writeRecord(console, files, -4, 1, 8); }).errorNumber, 63);

    openRecordFile(console, files, "A", 1, 1);
    const ProgramEnd twice = failure([&] { openRecordFile(console, files, "B", 1, 9); });
    EXPECT_EQ(twice.errorNumber, 55);
    EXPECT_EQ(twice.place, 9);
    EXPECT_FALSE(fs::exists(dir / "B"));
}

TEST_F(RecordFileTest, FileSystemFaultsMapToTheirErrorNumbers) {
    fs::create_directory(dir / "FOLDER");
    fs::create_symlink("/dev/full", dir / "FULL");
    struct Case {
        const char* what;
        std::string name;
        bool writeAndClose;
        int error;
    } cases[] = {
        {"the name of a directory", "folder", false, 75},
        {"a missing directory", "nowhere/x", false, 76},
        {"a name too long for the file system", std::string(300, 'x'), false, 51},
        {"a disk that takes nothing", "full", true, 61},
    };
    for (const Case& c : cases) {
        // The three calls run as one step, and the place tells which of them ended it. The first
        // three names fail at opening, place 31. With "full" the write of one byte still passes,
        // and the error comes at closing, place 33.
        const ProgramEnd end = failure([&] {
            openRecordFile(console, files, c.name, 1, 31);
            writeRecord(console, files, 1, 65, 32);
            closeRecordFile(console, files, 33);
        });
        EXPECT_EQ(end.errorNumber, c.error) << c.what;
        EXPECT_EQ(end.place, c.writeAndClose ? 33 : 31) << c.what;
    }
    EXPECT_TRUE(fs::is_directory(dir / "FOLDER"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(RecordFileTest, AFileThatMayOnlyBeReadIsRefused) {
    // Opening asks for the right to write as well as to read, so the file is refused at once and
    // not at the first write.
    writeBytes(dir / "LOCKED", {1, 2, 3});
    fs::permissions(dir / "LOCKED",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() != 0) {
        EXPECT_EQ(failure([&] { openRecordFile(console, files, "locked", 1, 5); }).errorNumber, 75);
    } else {
        // Permissions do not bind the super-user: the open runs in a child that
        // has given up its rights, and reports the error number as its status.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        // The child leaves by _exit, so it does not run the test's clean-up a second time. Its
        // status is 75 if the open was refused as expected, 0 if it succeeded, 100 if the rights
        // could not be given up, and 101 if the file was left open.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t Nobody = 65534;
            // The group is changed first, because after setuid the process no longer has the right
            // to do so.
            if (setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(100);
            try {
                openRecordFile(console, files, "locked", 1, 5);
            } catch (const ProgramEnd& end) {
                _exit(files.descriptor == -1 ? end.errorNumber : 101);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status, so that is ruled out before the status is
        // read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 75);
    }
    EXPECT_EQ(readBytes(dir / "LOCKED"), (Bytes{1, 2, 3}));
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
    // Directories are taken as typed. An existing upper-case file comes first, then files whose
    // names differ only in letter case; TWICE.fnt sorts before Twice.fnt and twice.FNT because
    // upper-case letters have lower byte values. With no match, or a missing directory, the
    // upper-case path is the result, and it is left to opening to create the file or fail.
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

    // A slash at the end of the working directory is not doubled, and with no working directory a
    // relative name stays relative.
    files.workingDirectory = d + "/";
    EXPECT_EQ(std::string(resolveRecordFileName(files, "a").view()), d + "/A");
    files.workingDirectory.clear();
    EXPECT_EQ(std::string(resolveRecordFileName(files, "rel/a.b").view()), "rel/A.B");
}

TEST_F(RecordFileTest, AFileKnownOnlyInOtherLetterCaseIsWrittenInPlace) {
    writeBytes(dir / "Lower.fnt", {1, 2, 3, 4});
    // No LOWER.FNT exists, so the one file that differs only in letter case is opened; record 2
    // changes there and no second file appears.
    openRecordFile(console, files, "LOWER.FNT", 1, 1);
    EXPECT_EQ(readRecord(console, files, 4, 2), 4);
    writeRecord(console, files, 2, 200, 2);
    closeRecordFile(console, files, 3);
    EXPECT_EQ(readBytes(dir / "Lower.fnt"), (Bytes{1, 200, 3, 4}));
    EXPECT_FALSE(fs::exists(dir / "LOWER.FNT"));
}

} // namespace
} // namespace fonted::testing
