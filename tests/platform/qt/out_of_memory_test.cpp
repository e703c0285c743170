// What the window layer does when memory runs out under it: it says so and
// ends the run, from a handler as anywhere, and throws nothing into Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include "platform/cstring.h"
#include "platform/qt/password_edit.h"
#include "platform/qt/qt_text.h"
#include "tests/support/allocation_watch.h"

namespace zorvan {

namespace {

using testing::AllocationWatch;

void CopyIntoCString(AllocationWatch& watch) {
    watch.FailAllocation(0);
    const CString text("pass phrase");
}

void ConvertFromQString(AllocationWatch& watch) {
    const QString text = QStringLiteral("pass phrase");
    watch.FailAllocation(0);
    FromQString(text);
}

void SetPasswordFieldText(AllocationWatch& watch) {
    int argc = 1;
    char name[] = "out_of_memory_test";
    char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);
    PasswordEdit field(nullptr);
    watch.FailAllocation(0);
    field.SetText("pass phrase");
}

// Each case runs in a child of its own, which the failed allocation ends.
TEST(OutOfMemoryDeathTest, AFailedAllocationEndsTheRunWithAMessage) {
    const struct {
        const char* what;
        void (*run)(AllocationWatch&);
    } cases[] = {
        {"a CString's copy", CopyIntoCString},
        {"text from Qt", ConvertFromQString},
        {"the password field's text", SetPasswordFieldText},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_DEATH(
            {
                AllocationWatch watch;
                test.run(watch);
            },
            "zorvan: out of memory\\.");
    }
}

}  // namespace

}  // namespace zorvan
