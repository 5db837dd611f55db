#include "app/readahead.h"

#include "app/simulation/stepthread.h"
#include "app/trust/trustedfiles.h"
#include "model/statemachine.h"

#include <exception>
#include <utility>

bool MayHoldScripts(const cMachineFileBytes& bytes)
{
    return bytes.data.find("Python") != std::string::npos;
}

bool CanReadAhead(const cMachineFileBytes& bytes)
{
    return bytes.opened && !MayHoldScripts(bytes);
}

std::future<CMachineReadAhead> StartReadAhead(cStepThread& thread, const cMachineFileBytes& bytes)
{
    auto promise = std::make_shared<std::promise<CMachineReadAhead>>();
    std::future<CMachineReadAhead> result = promise->get_future();
    thread.Post([promise, data = bytes.data] {
        try
        {
            CMachineReadAhead ahead;
            ahead.machine = std::make_unique<cStateMachine>();
            ahead.read = LoadMachineFromBytes(*ahead.machine, data, ahead.problem);
            ahead.fingerprint =
                CTrustedFiles::Fingerprint(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())));
            promise->set_value(std::move(ahead));
        }
        catch (...)
        {
            // Handed on to whoever waits for the machine.
            promise->set_exception(std::current_exception());
        }
    });
    return result;
}
