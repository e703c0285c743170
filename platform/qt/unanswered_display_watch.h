#pragma once

namespace zorvan {

// While one lives, Qt's messages wait, so that a start that cannot open the
// window system can be told in one line: when Qt gives up with its fatal
// message and the cause is that no display named answers (as
// UnansweredDisplaysLine finds), that line alone goes to standard error and
// the process ends with status 1, where Qt would abort with a list of its
// plugins. Otherwise the messages go out as Qt wrote them, when the watch
// goes or before Qt's fatal one. One at a time, around the construction of
// the application object.
class UnansweredDisplayWatch {
public:
    UnansweredDisplayWatch();
    ~UnansweredDisplayWatch();
    UnansweredDisplayWatch(const UnansweredDisplayWatch&) = delete;
    UnansweredDisplayWatch& operator=(const UnansweredDisplayWatch&) = delete;
};

}  // namespace zorvan
