#pragma once

#include "model/loaderror.h"
#include "model/object.h"
#include "model/modeltypes.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The machine: its states in a fixed order (the first is the initial state),
// the current state, and the two simulation steps Reset and Advance. Checks
// and reports nothing; an exception from an action or transition (a script
// error) leaves Reset or Advance where it arose, and what was done before it
// stays done.
class cStateMachine : public cObject
{
public:
    cStateMachine() = default;
    ~cStateMachine() override;

    // Appends the machine's DOT description to out and returns out. Names
    // that are not plain DOT identifiers are quoted, so that any state name
    // gives a graph the layout accepts.
    virtual std::string& WriteDot(std::string& out) const;
    // A new state with that name, value and initial value 0, not yet part of
    // the machine. Overridable for machines with their own kind of state.
    virtual std::unique_ptr<cState> CreateState(const std::string& name);

    // Appends the state; the first state ever added becomes current. Runs no
    // action and checks nothing.
    void AddState(const std::shared_ptr<cState>& state);
    // Puts the state at that position of the list (at most the list's size),
    // with AddState's rule for the current state; undoes RemoveStateAt.
    void InsertState(std::size_t position, const std::shared_ptr<cState>& state);
    // Takes the state at that position out of the list and returns it; the
    // machine has no current state afterwards if it was this one. Runs no
    // action. Throws std::out_of_range for a position past the end.
    std::shared_ptr<cState> RemoveStateAt(std::size_t position);
    // The entry holding that very object (identity, not name), empty if none.
    std::shared_ptr<cState> FindState(const cState* state) const;
    // The first state, in list order, whose name equals name byte for byte.
    std::shared_ptr<cState> FindStateByName(const std::string& name) const;

    StateList& GetStates() { return mStates; }
    const StateList& GetStates() const { return mStates; }
    // May be empty.
    const std::shared_ptr<cState>& GetCurrentState() const { return mCurrent; }
    // Makes state current without running any action: how a step is taken
    // back. state should be one of the machine's states, or empty.
    void SetCurrentState(const std::shared_ptr<cState>& state) { mCurrent = state; }

    // The first state becomes current, its value is reset and its On Enter
    // actions run. No other state is touched. An empty machine is unchanged.
    void Reset();
    // One step: the current state's Iterate actions, then its transitions in
    // order until one fires; then that state's On Exit actions, the switch,
    // and the new state's On Enter actions.
    void Advance();
    // The transition whose condition held in the last Advance: the one taken,
    // or the one about to be taken when an On Exit or On Enter action raised.
    // Empty after a Reset, after a step in which no condition held, and once
    // the transition is gone.
    std::shared_ptr<cTransition> GetFiredTransition() const { return mFired.lock(); }
    // Puts back what GetFiredTransition said before a step that is taken
    // back; transition should be one of the machine's, or empty.
    void SetFiredTransition(const std::shared_ptr<cTransition>& transition) { mFired = transition; }

    // Writes the whole machine file (CR LF line ends); always true.
    bool Save(std::ostream& out) const;
    // Reads a whole machine file into this machine, which should be empty;
    // leaves the current state empty (the caller's Reset sets it). On false
    // everything read before the failure stays, and GetLoadError() says why
    // and where. Scripts are run, and scripted items created, through
    // GetScriptSupport() (model/scripteditemfactory.h).
    bool Load(std::istream& in);

    // Why the last Load failed; empty reason after a successful one.
    const cLoadError& GetLoadError() const { return mLoadError; }
    // What the last Load read but the user may not expect, one sentence each
    // ("line 9: the block named \"Done\" is read into state \"Counting\"").
    const std::vector<std::string>& GetLoadNotes() const { return mLoadNotes; }
    // Used by the state reader: a note about the word that starts at offset
    // of in, text after its "line N: ". Leaves in where it was.
    void AddLoadNote(std::istream& in, long long offset, const std::string& text);
    // Used by the readers of states and their extensions to say why the load
    // fails at the word that starts at offset of in.
    void SetLoadError(std::istream& in, long long offset, std::string reason, std::string word,
                      bool scriptError = false);

private:
    StateList mStates;
    std::shared_ptr<cState> mCurrent;
    std::weak_ptr<cTransition> mFired;
    cLoadError mLoadError;
    std::vector<std::string> mLoadNotes;
    // Notes past the first few are only counted: each costs a pass over the
    // text before it.
    std::size_t mLoadNotesLeftOut = 0;
    // While Load runs: the first state of each name and every state by its
    // address, so that a large file is not read in quadratic time.
    std::unordered_map<std::string, std::shared_ptr<cState>> mNamesWhileLoading;
    std::unordered_map<const cState*, std::shared_ptr<cState>> mStatesWhileLoading;
};
