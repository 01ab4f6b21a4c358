// The item table. Besides not crashing: a table that passes has the 96 rows
// in id order, each with its texts and one emoji.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "shell/item_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<hc::shell::ItemDef> rows;
    try {
        rows = hc::shell::parseItemTable(text, HC_ASSET_DIR "/items.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (rows.size() != static_cast<std::size_t>(hc::shell::kItemCount)) std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (r.id != static_cast<int>(i) + 1 || r.name_jp.empty() || r.key.empty()) std::abort();
        if (hc::shell::codePointCount(r.emoji) != 1) std::abort();
    }
    return 0;
}
