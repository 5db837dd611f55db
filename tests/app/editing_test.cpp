// The six editing commands driven through the window: the Edit menu and the
// tree's context menus, the dialogs filled in and confirmed as a user does,
// and what the machine, the tree and the file show afterwards.
#include "dialogdriver.h"
#include "editorfixture.h"

#include "app/commands.h"
#include "app/dialogs/scriptitemdialogs.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "scripting/pythonscriptengine.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QUndoStack>

using gui::DialogScript;
using gui::ExpectWarning;
using gui::Fill;

namespace
{
// Control ids of the item dialogs.
constexpr int kOK = 1;
constexpr int kCancel = 2;
constexpr int kStateName = 1002;
constexpr int kStateValue = 1003;
constexpr int kActionType = 1017;
constexpr int kParameter = 1018;
constexpr int kTarget = 1014;
constexpr int kOperator = 1015;
constexpr int kThreshold = 1016;

const char* const kDecayScript = "from ZEPHRAN import *\n"
                                 "class Decay(PythonScriptedAction):\n"
                                 "    def execute(self):\n"
                                 "        pass\n";

// Stands in for the script editor's dialogs, which run the confirmed script
// before they close: answers each opening with the next of the given values
// (nothing for Cancel) and records what each opening was preset with.
struct ScriptAnswers
{
    std::vector<std::optional<CScriptedActionValues>> actions;
    std::vector<std::optional<CScriptedTransitionValues>> transitions;
    std::vector<std::optional<CScriptedActionValues>> actionPresets;
    std::vector<std::optional<CScriptedTransitionValues>> transitionPresets;

    CScriptItemDialogs Dialogs()
    {
        CScriptItemDialogs dialogs;
        dialogs.editAction = [this](QWidget*, const CScriptedActionValues* preset) {
            actionPresets.push_back(preset ? std::optional(*preset) : std::nullopt);
            auto answer = actions.empty() ? std::nullopt : actions.front();
            if (!actions.empty())
                actions.erase(actions.begin());
            if (answer)
                EXPECT_TRUE(cPythonScriptEngine::GetInstance().RunScript(answer->scriptName, answer->scriptText));
            return answer;
        };
        dialogs.editTransition = [this](QWidget*, cStateMachine&, const std::shared_ptr<cState>&,
                                        const CScriptedTransitionValues* preset) {
            transitionPresets.push_back(preset ? std::optional(*preset) : std::nullopt);
            auto answer = transitions.empty() ? std::nullopt : transitions.front();
            if (!transitions.empty())
                transitions.erase(transitions.begin());
            if (answer)
                EXPECT_TRUE(cPythonScriptEngine::GetInstance().RunScript(answer->scriptName, answer->scriptText));
            return answer;
        };
        return dialogs;
    }
};

class EditingTest : public EditorTest
{
protected:
    CStateTreeView& Tree() { return *Frame().GetTreeView(); }
    cStateMachine& Machine() { return *Tree().GetDocument()->GetStateMachine(); }
    cState& StateAt(std::size_t index) { return *Machine().GetStates().at(index); }

    void Select(const QString& label, int occurrence = 0)
    {
        QTreeWidgetItem* item = gui::FindItem(Tree(), label, occurrence);
        ASSERT_NE(item, nullptr) << label.toStdString();
        gui::ClickItem(Tree(), item);
    }
    void Edit(const QString& itemText) { gui::ClickMenuItem(Frame(), "Edit", itemText); }
    // Right-clicks the item and chooses the entry of its context menu.
    void Choose(const QString& label, const QString& entry, int occurrence = 0)
    {
        QTreeWidgetItem* item = gui::FindItem(Tree(), label, occurrence);
        ASSERT_NE(item, nullptr) << label.toStdString();
        Tree().scrollToItem(item);
        gui::RightClick(Tree(), Tree().visualItemRect(item).center(), entry);
        gui::Settle();
    }
    QString SelectedLabel() { return Tree().GetSelectedItem() ? Tree().GetSelectedItem()->text(0) : QString(); }
    std::vector<std::string> StateNames()
    {
        std::vector<std::string> names;
        for (const auto& state : Machine().GetStates())
            names.push_back(state->GetName());
        return names;
    }
    static std::vector<std::string> Descriptions(const ActionList& list)
    {
        std::vector<std::string> texts;
        for (const auto& action : list)
            texts.push_back(action->GetDescription());
        return texts;
    }
    static std::vector<std::string> Descriptions(const TransitionList& list)
    {
        std::vector<std::string> texts;
        for (const auto& transition : list)
            texts.push_back(transition->GetDescription() + " to " + transition->GetTargetState().GetName());
        return texts;
    }
    void AddState(const QString& name, const QString& value)
    {
        Select("Machine");
        DialogScript script{{Fill({{kStateName, name}, {kStateValue, value}})}};
        Edit("Add State");
    }
};
} // namespace

TEST_F(EditingTest, TheWorkedExampleBuiltThroughTheDialogsIsSavedByteForByte)
{
    ScriptAnswers answers;
    answers.actions = {CScriptedActionValues{"Decay", kDecayScript}};
    const ScopedScriptItemDialogs scriptDialogs(answers.Dialogs());
    Start();

    AddState("Idle", "0");
    AddState("Busy", "1.5");
    {
        Select("On Enter");
        DialogScript script{{Fill({{kParameter, "1"}}, {{kActionType, "Add"}})}};
        Edit("Add Action");
    }
    {
        Select("Idle");
        DialogScript script{{Fill({{kThreshold, "3"}}, {{kTarget, "Busy"}, {kOperator, ">"}})}};
        Edit("Add Transition");
    }
    Choose("Iterate", "Add Scripted Action", 1);
    {
        Select("Busy");
        DialogScript script{{Fill({{kThreshold, "0.25"}}, {{kTarget, "Idle"}, {kOperator, "<="}})}};
        Edit("Add Transition");
    }
    EXPECT_TRUE(Tree().GetDocument()->IsModified());
    EXPECT_TRUE(Frame().isWindowModified());

    const QString path = PathOf("built.stm");
    {
        DialogScript script{{[&](QWidget* dialog) { gui::ChooseFile(dialog, path); }}};
        gui::ClickMenuItem(Frame(), "&File", "Save &As...");
    }
    EXPECT_FALSE(Tree().GetDocument()->IsModified());
    const QByteArray example = ReadAll(qEnvironmentVariable("MALLOWICK_SOURCE_DIR") + "/examples/worked-example.stm");
    ASSERT_FALSE(example.isEmpty());
    EXPECT_EQ(ReadAll(path).toStdString(), example.toStdString());
}
