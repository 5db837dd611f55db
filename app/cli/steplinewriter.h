#pragma once

#include <iosfwd>
#include <vector>

class cStateMachine;

// --run's line for one step, "k<TAB>current<TAB>NAME=VALUE...", with values
// exact enough to give the float back ("%.9g"). The line is made in a buffer
// kept from one step to the next and handed to the stream in one write.
class cStepLineWriter
{
public:
    void Write(std::ostream& out, long long step, const cStateMachine& machine);

private:
    std::vector<char> mLine;
};
