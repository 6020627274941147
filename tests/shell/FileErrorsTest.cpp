// The editor's side of a file error: a step that went well does nothing; a
// failure's report goes on the screen where the cursor is and on the list of
// file errors, in the order they came, and the failure is thrown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/ScreenReader.h"
#include "shell/Editor.h"
#include "shell/FileErrors.h"

namespace fonted::testing {
namespace {

TEST(FileErrors, AFailureIsReportedListedAndThrown) {
    auto editor = std::make_unique<Editor>();
    editor->console.textColour = 1; // so that the report can be read back
    const Screen before = editor->console.screen;
    reportFileError(*editor, std::nullopt);
    EXPECT_TRUE(editor->fileErrors.empty());
    EXPECT_EQ(editor->console.screen.pixels, before.pixels);

    const std::vector<FileFailure> failures = {{63, 7}, {55, 9}, {51, 10}};
    for (const FileFailure& failure : failures) {
        try {
            reportFileError(*editor, failure);
            ADD_FAILURE() << "not thrown";
        } catch (const FileFailure& thrown) {
            EXPECT_EQ(thrown, failure);
        }
    }
    EXPECT_EQ(editor->fileErrors, failures);
    // Each report starts a line of its own.
    EXPECT_EQ(rowText(editor->console.screen, 2).substr(0, 24), "Error 63  at pgm-ctr: 7 ");
    EXPECT_EQ(rowText(editor->console.screen, 3).substr(0, 24), "Error 55  at pgm-ctr: 9 ");
    EXPECT_EQ(rowText(editor->console.screen, 4).substr(0, 25), "Error 51  at pgm-ctr: 10 ");
}

TEST(FileErrors, TheReportLineIsTheScreens) {
    EXPECT_EQ(fileErrorReport(75, 12), "Error 75  at pgm-ctr: 12 ");
    EXPECT_EQ(fileErrorReport(7, 3), "Error 7  at pgm-ctr: 3 ");
}

} // namespace
} // namespace fonted::testing
