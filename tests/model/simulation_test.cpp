#include "model/statemachine.h"
#include "model/state.h"

#include <gtest/gtest.h>

TEST(Simulation, ANewMachineHasNoCurrentState)
{
    cStateMachine machine;
    machine.Reset();
    machine.Advance();
    EXPECT_FALSE(machine.GetCurrentState());
}
