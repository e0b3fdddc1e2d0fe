#pragma once

#include "app/InstallerChooser.h"

#include <deque>
#include <vector>

namespace collatix::test {

// Answers the installers' choosers and alerts at once, from the answers set beforehand;
// once they run out it cancels.
struct FakeInstallerChooser : InstallerChooser {
    std::deque<std::optional<QString>> folders;
    std::deque<bool> retries;
    std::vector<FolderRequest> requests;
    std::vector<WrongFolderAlert> alerts;

    std::optional<QString> chooseFolder(const FolderRequest& request) override {
        requests.push_back(request);
        if (folders.empty())
            return std::nullopt;
        auto answer = folders.front();
        folders.pop_front();
        return answer;
    }
    bool askRetry(const WrongFolderAlert& alert) override {
        alerts.push_back(alert);
        if (retries.empty())
            return false;
        const bool answer = retries.front();
        retries.pop_front();
        return answer;
    }
};

} // namespace collatix::test
