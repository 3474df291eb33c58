/*
 * Turns a text of hub operations into steps and plays them on a live account, one after the other.
 * Parse cuts the text at semicolons and checks each step against the table kSteps. Run then starts
 * each step through the data manager, passes frames until the step calls its finish callback, a
 * message box opens or the frame limit is reached, and reads the counters before and after. During
 * Run a Recorder is set as the presenter so that those boxes are noticed. Run relies on Parse
 * having checked the names.
 */
#include "HubScript.h"

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataManager.h"

namespace {

using game::DataManager;

// What a step reports when it ends: success and a text.
using Finish = std::function<void(bool, const std::string&)>;

// The table of steps: to add one, add a row.
struct StepKind {
    const char* name;
    bool takesArgument;
    const char* help;
    // A plain function pointer, so a row's lambda captures nothing and gets what it needs as
    // parameters. Run waits for the call of finish.
    void (*start)(DataManager& data, const std::string& argument, const Finish& finish);
};

std::function<void()> Ok(const Finish& finish, const std::string& text) {
    return [finish, text] { finish(true, text); };
}

// Describes the last stage in the lottery's list. Values 3 and 4 on the second stage give "3+4 =
// 7: stage 2 hatched species 12" when the monster id is 12, and "3+4 = 7: missed" when it is 0.
std::string Steps(const game::LotteryData::Lottery* lottery) {
    if (!lottery || lottery->stages.empty()) return "no roll";
    const auto& stage = lottery->stages.back();
    std::string text;
    int32_t sum = 0;
    for (const int32_t v : stage.values) {
        text += (text.empty() ? "" : "+") + std::to_string(v);
        sum += v;
    }
    text += " = " + std::to_string(sum);
    return stage.monster.id > 0 ? text + ": stage " + std::to_string(lottery->stages.size()) + " hatched species " +
                                      std::to_string(stage.monster.id)
                                : text + ": missed";
}

// Rolls until the stage hatches, at most limit times.
void Hatch(DataManager& data, int rolls, const Finish& finish) {
    // Each further roll starts from the callback of the one before, so two rolls of this step do
    // not overlap. The table passes 1 for the first roll; two misses make it 3, and a miss on roll
    // 50 ends the step as failed.
    data.Lottery(
        [&data, rolls, finish] {
            const auto* lottery = data.GetPendingLottery();
            if (lottery && lottery->stages.back().monster.id > 0)
                finish(true, Steps(lottery) + " after " + std::to_string(rolls) + " roll(s)");
            else if (rolls >= 50) finish(false, "no hatch in 50 rolls");
            else Hatch(data, rolls + 1, finish);
        },
        {});
}

const StepKind kSteps[] = {
    {"hub", false, "the hub is shown: the game day renews when a later one began",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.OnHubShown([finish](bool renewed) { finish(true, renewed ? "a new game day: renewed" : "the same game day"); });
     }},
    {"free-egg", false, "the free egg (medals while it cools down)",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.GetFreeEgg([&data, finish] {
             finish(true, "lottery of egg " + std::to_string(data.GetPendingLottery()->eggidx) + " started");
         });
     }},
    {"medal-egg", false, "the next medal egg (genes after the first of the day)",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.GetMedalEgg([&data, finish] {
             finish(true, "lottery of egg " + std::to_string(data.GetPendingLottery()->eggidx) + " started");
         });
     }},
    {"roll", false, "one roll of the pending egg's stage",
     [](DataManager& data, const std::string&, const Finish& finish) {
         // A miss still ends this step as a success, with "missed" in the text; hatch is the step
         // that goes on rolling.
         data.Lottery([&data, finish] { finish(true, Steps(data.GetPendingLottery())); }, {});
     }},
    {"hatch", false, "rolls until the stage hatches",
     [](DataManager& data, const std::string&, const Finish& finish) { Hatch(data, 1, finish); }},
    {"next", false, "opens the next stage", [](DataManager& data, const std::string&, const Finish& finish) {
         data.NextStage(Ok(finish, "next stage open"));
     }},
    {"claim", false, "ends the pending egg, keeping its hatched monster",
     [](DataManager& data, const std::string&, const Finish& finish) {
         // A null monster is a valid end here: the step still reports success, with the text
         // "nothing hatched".
         data.ClaimLottery([finish](int32_t, std::shared_ptr<game::MonsterData::Monster> monster) {
             finish(true, monster ? "species " + std::to_string(monster->id) + " owned" : "nothing hatched");
         });
     }},
    {"sign-in", false, "every due sign-in reward",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.GetAllSevenDayRewards(false, Ok(finish, "received"), {});
     }},
    {"sign-in-doubled", false, "the same, doubled by an advertisement",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.GetAllSevenDayRewards(true, Ok(finish, "received, doubled"), {});
     }},
    {"wheel", false, "one spin of the lucky wheel (an advertisement after the first of the day)",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.PlayTurntableGame([finish](int32_t slot) { finish(true, "slot " + std::to_string(slot)); },
                                {});
     }},
    {"redeem", true, "redeems the code",
     [](DataManager& data, const std::string& code, const Finish& finish) {
         data.RedeemPackageOfCode(
             code,
             [finish](int32_t medal, int32_t gene) {
                 finish(true, std::to_string(medal) + " medals, " + std::to_string(gene) + " genes");
             },
             {});
     }},
    {"factors", true, "redraws today's factors of the score for 5 genes",
     [](DataManager& data, const std::string& score, const Finish& finish) {
         // The argument is still text here: atoi makes 300 of "300", and 0 of a word without
         // leading digits.
         data.RefreshTodaySimulateFactors(std::atoi(score.c_str()), Ok(finish, "redrawn"));
     }},
    {"formula", true, "uses the lab formula of the index: its price paid, its output received",
     [](DataManager& data, const std::string& index, const Finish& finish) {
         data.CalculateFormula(std::atoi(index.c_str()), Ok(finish, "used"));
     }},
    {"review", false, "asks whether the review prompt may show",
     [](DataManager& data, const std::string&, const Finish& finish) {
         data.ReadCanPushReviewRequest([finish](bool yes) { finish(true, yes ? "may show" : "not again"); });
     }},
};

// Returns a pointer into the static table, or null for an unknown name. Parse turns the null into
// an error; Run counts on that check.
const StepKind* Find(const std::string& name) {
    for (const StepKind& kind : kSteps)
        if (name == kind.name) return &kind;
    return nullptr;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has nothing to keep, and substr would throw on npos.
    if (first == std::string::npos) return {};
    // For "  hatch " the first kept index is 2 and the last is 6, so the length is 6 - 2 + 1 = 5.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Forwards to the game's presenter, keeping the texts of the boxes a step's
// failure opens.
class Recorder : public game::DataPresenter {
public:
    // The next presenter may be null: boxes are then still recorded, and the other calls do
    // nothing. It is not owned here.
    explicit Recorder(game::DataPresenter* next) : next_(next) {}
    void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                     std::function<void()> onClose, bool ignoreOutside) override {
        // The content is kept, not the title. Run takes a non-empty list as the sign that the step
        // was refused.
        messages.push_back(content);
        if (next_) next_->ShowMessage(title, content, debug, std::move(onClose), ignoreOutside);
    }
    void SetNextGameMode(int32_t mode) override {
        if (next_) next_->SetNextGameMode(mode);
    }
    void ShowMedal(int32_t count, const std::string& reason) override {
        if (next_) next_->ShowMedal(count, reason);
    }
    void ShowGene(int32_t count, const std::string& reason) override {
        if (next_) next_->ShowGene(count, reason);
    }
    void ShowElement(int32_t type, int32_t count, const std::string& reason) override {
        if (next_) next_->ShowElement(type, count, reason);
    }
    void ShowNotice(const std::string& title, const std::string& text, int32_t quality,
                    const std::string& icon) override {
        if (next_) next_->ShowNotice(title, text, quality, icon);
    }
    void ShowMonster(const std::string& title, const std::string& text, int32_t quality, int32_t speciesId) override {
        if (next_) next_->ShowMonster(title, text, quality, speciesId);
    }
    void ShowTask(const std::string& description, int32_t speciesId, int32_t variation) override {
        if (next_) next_->ShowTask(description, speciesId, variation);
    }
    std::vector<std::string> messages;

private:
    game::DataPresenter* next_;
};

std::string Describe(const HubCounters& c) {
    return "medals " + std::to_string(c.medals) + ", genes " + std::to_string(c.genes) + ", H " + std::to_string(c.h) +
           ", O " + std::to_string(c.o) + ", AI " + std::to_string(c.ai) + "; eggs " + std::to_string(c.lotteries) +
           ", monsters " + std::to_string(c.monsters) + " (+" + std::to_string(c.pending) + " pending); wheel " +
           std::to_string(c.wheelSpins) + " today, sign-in day " + std::to_string(c.signInDay) + " (" +
           std::to_string(c.signInReceived) + "/7 received), codes " + std::to_string(c.codesUsed) + ", factors " +
           std::to_string(c.factorScores);
}

constexpr int kStepFrames = 36000;  // ten minutes at 60 frames: an advertisement's wait times out first

} // namespace

// The first bad step sets error and ends the parse without a script. Empty pieces are skipped, so
// "hatch;;claim;" has two steps, but a text without a single step is an error.
std::optional<HubScript> HubScript::Parse(const std::string& text, std::string& error) {
    HubScript script;
    std::size_t start = 0;
    // After the last semicolon find returns npos, and min turns it into the end of the text. That
    // piece is still read; start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string written = Trim(text.substr(start, end - start));
        start = end + 1;
        if (written.empty()) continue;
        const std::size_t space = written.find_first_of(" \t");
        // The name ends at the first blank: "redeem WELCOME" has it at index 6 and gives "redeem"
        // and "WELCOME". Without a blank, substr up to npos takes the whole text as the name.
        Step step{written.substr(0, space), space == std::string::npos ? std::string() : Trim(written.substr(space)),
                  written};
        const StepKind* kind = Find(step.name);
        if (!kind) {
            error = "unknown hub step '" + step.name + "' (steps: " + StepNames() + ")";
            return std::nullopt;
        }
        // Equal values are the two mistakes: an argument wanted but empty, or one given but not
        // wanted.
        if (kind->takesArgument == step.argument.empty()) {
            error = "hub step '" + written + "' " + (kind->takesArgument ? "needs" : "takes no") + " argument";
            return std::nullopt;
        }
        script.steps.push_back(std::move(step));
    }
    if (script.steps.empty()) {
        error = "the hub script has no step";
        return std::nullopt;
    }
    return script;
}

std::string HubScript::StepNames() {
    std::string names;
    for (const StepKind& kind : kSteps) names += (names.empty() ? "" : ", ") + std::string(kind.name) + (kind.takesArgument ? " X" : "");
    return names;
}

// Copies the counters by value, so a snapshot taken before a step keeps its numbers while the
// account changes. The account must be loaded.
HubCounters HubScript::Read(DataManager& data) {
    HubCounters c;
    const game::UserData& user = *data.data;
    c.medals = user.medal;
    c.genes = user.gene;
    c.h = user.elements.h;
    c.o = user.elements.o;
    c.ai = user.elements.ai;
    c.lotteries = static_cast<int>(user.lottery.lotterys.size());
    c.monsters = static_cast<int>(user.monster.monsters.size());
    c.pending = static_cast<int>(user.monster.pendingMonsters.size());
    c.wheelSpins = user.turntableGameData.todayPlayTimes;
    c.signInDay = data.NumOfDaySinceAccountCreate();
    c.signInReceived = static_cast<int>(user.sevenDayRewardReceived.size());
    c.codesUsed = static_cast<int>(user.redeemCodeUsed.size());
    c.factorScores = static_cast<int>(user.simulate.allFactors.size());
    return c;
}

// Returns one report for the hub's opening and one for each step, so three steps give four
// reports. A refused or unanswered step does not stop those after it.
std::vector<HubStepReport> HubScript::Run(engine::Application& app, DataManager& data) const {
    std::vector<HubStepReport> reports;
    game::DataPresenter* previous = DataManager::Presenter();
    Recorder recorder(previous);
    // The recorder lives on this stack frame, so the previous presenter has to be set back before
    // returning.
    DataManager::SetPresenter(&recorder);
    // The hub opens first; opening it renews the game day when a later one began.
    {
        HubStepReport shown;
        shown.step = "(the hub shown)";
        shown.before = Read(data);
        // A full copy, because after, below, is a reference to the same live account.
        const game::UserData before = *data.data;
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        if (!scene || scene->name() != "Menu") engine::SceneManager::LoadScene(1);
        else data.OnHubShown();
        // At least 4 frames pass even with an empty queue, then more while work remains, up to 600
        // in all, so a queue that does not drain cannot hold the run.
        for (int frame = 0; frame < 4 || (!data.works.empty() && frame < 600); ++frame) app.Frame();
        const game::UserData& after = *data.data;
        const bool renewed = after.turntableGameData.lastResetTime != before.turntableGameData.lastResetTime ||
                             after.simulate.lastGenFactorsTime != before.simulate.lastGenFactorsTime ||
                             after.lastUpdateDailyTaskTime != before.lastUpdateDailyTaskTime;
        shown.ok = true;
        shown.outcome = renewed ? "a new game day: renewed" : "the same game day";
        shown.after = Read(data);
        reports.push_back(std::move(shown));
    }
    for (const Step& step : steps) {
        HubStepReport report;
        report.step = step.text;
        report.before = Read(data);
        auto ended = std::make_shared<bool>(false);
        // Cleared before the start, because a box left from the step before would count as a
        // refusal of this one.
        recorder.messages.clear();
        Find(step.name)->start(data, step.argument, [&report, ended](bool ok, const std::string& text) {
            if (*ended) return;
            *ended = true;
            report.ok = ok;
            report.outcome = text;
        });
        // A refusal without a failure callback opens the box instead.
        for (int frame = 0; frame < kStepFrames && !*ended && recorder.messages.empty(); ++frame) app.Frame();
        // A box outranks an answer: even when finish was called, a recorded box makes the step a
        // refusal, with the text of the latest box.
        if (!recorder.messages.empty()) {
            report.ok = false;
            report.outcome = "refused: " + recorder.messages.back();
        } else if (!*ended) {
            // ok keeps its default of false, so a step without an answer counts as failed.
            report.outcome = "no answer";
        }
        app.Frame();  // the work's save and the queue's next frame
        report.after = Read(data);
        reports.push_back(std::move(report));
    }
    DataManager::SetPresenter(previous);
    return reports;
}

// Three lines for each report: the step with its outcome, then the counters before and after. Two
// reports make six lines.
std::vector<std::string> HubScript::Lines(const std::vector<HubStepReport>& reports) {
    std::vector<std::string> lines;
    for (const HubStepReport& r : reports) {
        lines.push_back(r.step + ": " + r.outcome);
        lines.push_back("  before " + Describe(r.before));
        lines.push_back("  after  " + Describe(r.after));
    }
    return lines;
}
