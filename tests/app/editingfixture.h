#pragma once

#include "dialogdriver.h"
#include "editorfixture.h"

#include "app/dialogs/scriptitemdialogs.h"
#include "app/statemachinedoc.h"
#include "app/statetreeview.h"
#include "model/action.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"
#include "scripting/pythonscriptengine.h"

#include <QTreeWidgetItemIterator>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Control ids of the item dialogs.
inline constexpr int kOK = 1;
inline constexpr int kCancel = 2;
inline constexpr int kStateName = 1002;
inline constexpr int kStateValue = 1003;
inline constexpr int kActionType = 1017;
inline constexpr int kParameter = 1018;
inline constexpr int kTarget = 1014;
inline constexpr int kOperator = 1015;
inline constexpr int kThreshold = 1016;

// Has to match the Decay script in the worked example to the letter, since the saved file is
// compared with it byte for byte.
inline const char* const kDecayScript = "from ZEPHRAN import *\n"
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

    // The callbacks keep a pointer to this object, so it must neither move nor go away while they
    // are installed.
    CScriptItemDialogs Dialogs()
    {
        CScriptItemDialogs dialogs;
        dialogs.editAction = [this](QWidget*, const CScriptedActionValues* preset) {
            return Answer(preset, actions, actionPresets);
        };
        dialogs.editTransition = [this](QWidget*, cStateMachine&, const std::shared_ptr<cState>&,
                                        const CScriptedTransitionValues* preset) {
            return Answer(preset, transitions, transitionPresets);
        };
        return dialogs;
    }

private:
    template <typename Values>
    static std::optional<Values> Answer(const Values* preset, std::vector<std::optional<Values>>& answers,
                                        std::vector<std::optional<Values>>& presets)
    {
        // Recorded before an answer is looked for, so a cancelled opening counts too. A null
        // preset becomes an empty entry.
        presets.push_back(preset ? std::optional(*preset) : std::nullopt);
        // Running out of answers acts as Cancel and not as a failure.
        if (answers.empty())
            return std::nullopt;
        // Copied before the erase, which would leave a reference to the front entry dangling.
        std::optional<Values> answer = answers.front();
        answers.erase(answers.begin());
        if (answer)
        {
            // The class has to exist in the interpreter by the time the command looks it up by
            // name. A script that fails is reported here, but the answer is still returned.
            EXPECT_TRUE(cPythonScriptEngine::GetInstance().RunScript(answer->scriptName, answer->scriptText));
        }
        return answer;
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
    // Whether the tree shows the machine as it is: every label in model
    // order, every item standing for the object in that place. Says the
    // first difference.
    ::testing::AssertionResult TreeShowsTheMachine()
    {
        QStringList lines{"Machine"};
        std::vector<const cObject*> referents{&Machine()};
        for (const auto& state : Machine().GetStates())
        {
            lines << "  " + QString::fromStdString(state->GetName());
            referents.push_back(state.get());
            const std::pair<const char*, const ActionList*> folders[] = {{"On Enter", &state->GetEnterActions()},
                                                                         {"Iterate", &state->GetIterateActions()},
                                                                         {"On Exit", &state->GetExitActions()}};
            for (const auto& [label, list] : folders)
            {
                lines << QString("    ") + label;
                referents.push_back(nullptr);
                for (const auto& action : *list)
                {
                    lines << "      " + QString::fromStdString(action->GetDescription());
                    referents.push_back(action.get());
                }
            }
            for (const auto& transition : state->GetTransitions())
            {
                const bool scripted = transition->GetDescription() == "Python Scripted Transition";
                lines << QString("    Transition To %1%2%3")
                             .arg(QString::fromStdString(transition->GetTargetState().GetName()),
                                  scripted ? " using " : " when Value ",
                                  QString::fromStdString(transition->GetDescription()));
                referents.push_back(transition.get());
            }
        }
        const QStringList shown = gui::TreeLines(Tree());
        if (shown != lines)
            return ::testing::AssertionFailure() << "the tree shows\n"
                                                 << shown.join('\n').toStdString() << "\ninstead of\n"
                                                 << lines.join('\n').toStdString();
        std::vector<const cObject*> shownReferents;
        for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
            shownReferents.push_back(CStateTreeView::GetReferent(*it));
        if (shownReferents != referents)
            return ::testing::AssertionFailure() << "the tree's items stand for other objects than the machine's";
        return ::testing::AssertionSuccess();
    }

    void AddState(const QString& name, const QString& value)
    {
        Select("Machine");
        gui::DialogScript script{{gui::Fill({{kStateName, name}, {kStateValue, value}})}};
        Edit("Add State");
    }

    // Builds the bundled worked example from a new machine through the
    // dialogs; addDecay adds its Python action "Decay" to Busy's Iterate list.
    void BuildWorkedExample(const std::function<void()>& addDecay)
    {
        // The states come first because the transitions name them as targets. Idle comes before
        // Busy, so the plain label On Enter below finds Idle's folder.
        AddState("Idle", "0");
        AddState("Busy", "1.5");
        {
            Select("On Enter");
            gui::DialogScript script{{gui::Fill({{kParameter, "1"}}, {{kActionType, "Add"}})}};
            Edit("Add Action");
        }
        {
            Select("Idle");
            gui::DialogScript script{{gui::Fill({{kThreshold, "3"}}, {{kTarget, "Busy"}, {kOperator, ">"}})}};
            Edit("Add Transition");
        }
        addDecay();
        {
            Select("Busy");
            gui::DialogScript script{{gui::Fill({{kThreshold, "0.25"}}, {{kTarget, "Idle"}, {kOperator, "<="}})}};
            Edit("Add Transition");
        }
    }

    // Saves with File > Save As and compares the bytes with the bundled
    // worked example.
    void ExpectSavedAsTheWorkedExample()
    {
        const QString path = PathOf("built.stm");
        {
            gui::DialogScript script{{[&](QWidget* dialog) { gui::ChooseFile(dialog, path); }}};
            gui::ClickMenuItem(Frame(), "&File", "Save &As...");
        }
        const QByteArray example =
            ReadAll(qEnvironmentVariable("MALLOWICK_SOURCE_DIR") + "/examples/worked-example.stm");
        // A missing file reads as empty, and two empty results would compare equal.
        ASSERT_FALSE(example.isEmpty());
        EXPECT_EQ(ReadAll(path).toStdString(), example.toStdString());
    }
};
