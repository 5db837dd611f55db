#pragma once

#include <functional>
#include <string>

// What scripts print (sys.stdout), handed to a receiver of the program's own
// as well as written where it went before (standard output). The receiver
// is called on the thread that runs the script, with the interpreter's lock
// held, with the text of each write as the script wrote it.
class cScriptOutputTap
{
public:
    using Receiver = std::function<void(const std::string& text)>;

    // Puts the tap on sys.stdout the first time; an empty receiver stops
    // handing the text on. False when the interpreter does not run or the
    // tap cannot be made.
    static bool SetReceiver(Receiver receiver);
};
