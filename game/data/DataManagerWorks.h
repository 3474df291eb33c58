#pragma once
// The value-answering work of DataManager's transaction queue (a template,
// so defined here; DataManager.h includes this at its end).

namespace game {

template <class T>
engine::Routine DataManager::SyncRetTry<T>::Work() {
    std::shared_ptr<T> result;
    try {
        data->CheckCheat();
        if (something) result = something();
        data->Save();
        data->UpdateChecksum();
    } catch (...) {
        data->FailWork(std::current_exception(), onFailed);
        return {};
    }
    // The change is saved either way; without a result there is nothing to hand on.
    if (result) {
        if (onSucess) onSucess(result);
    } else {
        data->ReportNoResult(onFailed);
    }
    return {};
}

} // namespace game
