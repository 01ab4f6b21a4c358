// A store that tells the player on a stream (standard error on the desktop)
// when the progress could not be read or saved.
#pragma once

#include <ostream>

#include "platform/platform.h"

namespace hc::platform {

class ReportingStore : public Store {
public:
    ReportingStore(Store& inner, std::ostream& out) : inner_(inner), out_(out) {}
    std::optional<std::map<std::string, std::string>> read(const std::string& store) override {
        auto values = inner_.read(store);
        if (!values && !inner_.lastError().empty())
            out_ << "hungry-critter: the progress could not be read: " << inner_.lastError()
                 << " (the game plays on without it; the file is not written over)\n"
                 << std::flush;
        return values;
    }
    bool write(const std::string& store, const std::map<std::string, std::string>& values) override {
        const bool ok = inner_.write(store, values);
        if (!inner_.lastNotice().empty())
            out_ << "hungry-critter: " << inner_.lastNotice() << "\n" << std::flush;
        if (!ok)
            out_ << "hungry-critter: the progress could not be saved: " << inner_.lastError()
                 << " (it is kept and saved at the next clear or when the game ends)\n"
                 << std::flush;
        return ok;
    }
    std::string lastError() const override { return inner_.lastError(); }
    std::string lastNotice() const override { return inner_.lastNotice(); }

private:
    Store& inner_;
    std::ostream& out_;
};

}  // namespace hc::platform
