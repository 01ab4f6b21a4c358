// Named stores as key=value files in one folder, written so that a crash or a
// power cut leaves either the old file or the new one, never half of one.
#pragma once

#include <string>

#include "platform/platform.h"

namespace hc::platform {

class FileStore : public Store {
public:
    explicit FileStore(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override;
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override;
    std::string pathOf(const std::string& store) const;

private:
    std::string folder_;
};

}  // namespace hc::platform
