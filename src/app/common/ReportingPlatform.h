#pragma once
// The host's platform with one thing more: each time the editor asks for a
// key, the report of every file error since the last time goes to standard
// error first, one line each, as the screen shows it. The window and the page
// use it; the runner writes the reports when its run is over.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/Platform.h"
#include "shell/FileErrors.h"

namespace fonted {

class ReportingPlatform : public Platform {
  public:
    ReportingPlatform(Platform& host, const std::vector<FileFailure>& fileErrors)
        : host_(host), fileErrors_(fileErrors) {}

    KeyText pollKey() override {
        writeNewReports();
        return host_.pollKey();
    }
    void waitForEvent(const Screen& screen) override {
        writeNewReports();
        host_.waitForEvent(screen);
    }
    std::uint32_t lastKeyAction() const override { return host_.lastKeyAction(); }

  private:
    void writeNewReports() {
        for (; written_ < fileErrors_.size(); ++written_) {
            const FileFailure& failure = fileErrors_[written_];
            std::fprintf(stderr, "%s\n",
                         fileErrorReport(failure.errorNumber, failure.place).c_str());
        }
    }

    Platform& host_;
    const std::vector<FileFailure>& fileErrors_;
    std::size_t written_ = 0;
};

} // namespace fonted
