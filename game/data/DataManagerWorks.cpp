/*
 * Runs changes to the account as transactions, one at a time and in the order they were queued.
 * Try and TryAsync only append a work; the Working coroutine takes it from the front and runs it
 * in a later step. A work checks the checksum, makes its change, saves and renews the checksum,
 * and an exception in any of these reloads the saved data and reports the failure. The checksum
 * covers the gene count, so genes must be changed inside a work. Nothing queued runs until
 * StartWorking has been called.
 */
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Cipher.h"
#include "engine/io/Localization.h"
#include "engine/io/PersistentData.h"
#include "game/common/RoutineWait.h"
#include "game/data/DataManager.h"

namespace game {
namespace {
std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Steps the inner routine by hand so that the checksum is tested before each step and an exception
// is caught here. The checksum is renewed only after the last step, so a gene change followed by
// another wait fails the next check unless it is renewed in between.
engine::Routine RunAsync(DataManager::AsyncTry* work) {
    DataManager* store = work->data;
    std::exception_ptr error;
    while (true) {
        bool more = false;
        try {
            store->CheckCheat();
            // An empty routine counts as finished, so the work still saves and succeeds.
            more = work->something.Valid() && work->something.MoveNext();
        } catch (...) {
            error = std::current_exception();
        }
        if (error || !more) break;
        co_await WaitLike(work->something.Current());
    }
    // The closing save and checksum belong to the work: a failure there rolls back too.
    if (!error) {
        try {
            store->Save();
            store->UpdateChecksum();
        } catch (...) {
            error = std::current_exception();
        }
    }
    // By now the change is either saved or rolled back, so an error from a callback or the reload
    // is only logged.
    try {
        if (error) store->FailWorkFromAsync(error, work->onFailed);
        else if (work->onSucess) work->onSucess();
    } catch (...) {
        engine::Log::Error("after a work: " + MessageOf(std::current_exception()));
    }
}
} // namespace

// Does all its work within the call and returns an empty routine. The success callback stands
// outside the try: if it throws, the saved change stays and Working logs the error.
engine::Routine DataManager::SyncTry::Work() {
    try {
        data->CheckCheat();
        if (something) something();
        data->Save();
        data->UpdateChecksum();
    } catch (...) {
        data->FailWork(std::current_exception(), onFailed);
        return {};
    }
    if (onSucess) onSucess();
    return {};
}

engine::Routine DataManager::AsyncTry::Work() { return RunAsync(this); }

void DataManager::FailWorkFromAsync(std::exception_ptr error, const std::function<void()>& onFailed) {
    FailWork(std::move(error), onFailed);
}

// Returns before the change is made, so whatever the three functions capture must live until the
// worker reaches them.
void DataManager::Try(std::function<void()> something, std::function<void()> onSucess,
                      std::function<void()> onFailed) {
    works.push_back(std::make_unique<SyncTry>(this, std::move(something), std::move(onSucess), std::move(onFailed)));
    EnsureWorker();
}

void DataManager::TryAsync(engine::Routine something, std::function<void()> onSucess, std::function<void()> onFailed) {
    works.push_back(
        std::make_unique<AsyncTry>(this, std::move(something), std::move(onSucess), std::move(onFailed)));
    EnsureWorker();
}

engine::Routine DataManager::Working() {
    while (true) {
        while (works.empty()) co_await engine::NextFrame{};
        // Taken off the queue before it runs, so its callbacks can queue more works. This local
        // keeps it alive while its routine is suspended, as RunAsync holds only a plain pointer to
        // it.
        std::unique_ptr<TryWork> work = std::move(works.front());
        works.pop_front();
        engine::Routine wait;
        try {
            wait = work->Work();
        } catch (...) {
            // A callback or a reload that failed; later works still run.
            engine::Log::Error("work failed outside its change: " + MessageOf(std::current_exception()));
        }
        // A work that finished within its call leaves wait empty, so at most one of those runs per
        // frame.
        if (wait.Valid()) co_await std::move(wait);
        else co_await engine::NextFrame{};
    }
}

void DataManager::StartWorking() {
    // Sets the starting checksum before the worker can run, or the first check would compare with
    // a stale one.
    UpdateChecksum();
    working_ = true;
    EnsureWorker();
}

void DataManager::EnsureWorker() {
    // A worker stopped with its object is started again, so queued works never wait for ever.
    if (!working_ || worker_.Running() || !isActiveAndEnabled()) return;
    worker_ = StartCoroutine(Working());
}

std::string DataManager::Md5Sum(const std::string& text) { return engine::Md5Hex(text); }

// Only the gene count goes into the digest; other fields can change without renewing it. A
// filename also writes that count out as text.
std::string DataManager::GenerateChecksum(const std::string& filename) const {
    const std::string text = std::to_string(data->gene);
    if (!filename.empty()) engine::PersistentData::WriteText(filename + ".txt", text);
    return Md5Sum(text);
}

bool DataManager::HasBeenEdited(const std::string& filename) const { return GenerateChecksum(filename) != checksum; }

void DataManager::CheckCheat() const {
    if (login && HasBeenEdited()) throw CheatException();
}

void DataManager::UpdateChecksum(const std::string& filename) { checksum = GenerateChecksum(filename); }

void DataManager::Rollback() {
    try {
        Load(true);
    } catch (...) {
        // An earlier reason for blocking saves is kept. The exception goes on to FailWork, which
        // needs to know that the reload failed.
        if (saveBlocked_.empty())
            saveBlocked_ = "the data could not be reloaded after a failed change; nothing is saved until a load succeeds";
        throw;
    }
}

// Reloads first, so the failure callback and the box already see the restored data. A failed
// reload is held back until both have run and is then thrown to the caller.
void DataManager::FailWork(std::exception_ptr error, const std::function<void()>& onFailed) {
    engine::Log::Error("work failed: " + MessageOf(error));
    std::exception_ptr reloadError;
    try {
        Rollback();
    } catch (...) {
        reloadError = std::current_exception();
    }
    bool cheat = false;
    try {
        std::rethrow_exception(error);
    } catch (const CheatException&) {
        cheat = true;
    } catch (...) {
    }
    // An integrity failure always shows its box, which ends the game when closed.
    if (onFailed) onFailed();
    if (cheat || !onFailed) ShowFailure(error);
    if (reloadError) std::rethrow_exception(reloadError);
}

void DataManager::ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                              std::function<void()> onClose, bool ignoreOutside) {
    if (presenter_) presenter_->ShowMessage(title, content, debug, std::move(onClose), ignoreOutside);
    else engine::Log::Warning("no presenter for the box: " + title + ": " + content);
}

// Rethrows to find the error's type. The text of an ordinary exception is shown as it is, which is
// why DecVal throws localized messages.
void DataManager::ShowFailure(std::exception_ptr error) {
    auto& texts = engine::Localization::Instance();
    try {
        std::rethrow_exception(error);
    } catch (const CheatException&) {
        ShowMessage(texts.Get("100084"), texts.Get("100402"), {}, [] { engine::Application::Quit(); }, true);
    } catch (const std::exception& e) {
        ShowMessage(texts.Get("100036"), e.what(), typeid(e).name(), {}, false);
    } catch (...) {
        ShowMessage(texts.Get("100036"), "unknown error", {}, {}, false);
    }
}

// Does not roll back: the work that calls this has already saved its change.
void DataManager::ReportNoResult(const std::function<void()>& onFailed) {
    if (onFailed) onFailed();
    else engine::Log::Warning("a work answered no result");
}

} // namespace game
