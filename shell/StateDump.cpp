/*
 * Turns a collected `StateDump` into JSON and writes it to a path. `writeStateDump` calls `toJson`
 * for the dump, which calls the overload for the board when there is one. Ordered JSON keeps keys
 * in the order they are assigned, so moving an assignment changes the layout of the output.
 * Coordinates and scales go through `tidy` first.
 */
#include "shell/StateDump.h"

#include <cmath>

#include "shell/OutputFile.h"

namespace shell {

namespace {

// Positions come from float transforms; three decimals hide float noise (359.99997 → 360).
double tidy(float value) {
    // JSON has no form for infinity or NaN, so these become 0.
    if (!std::isfinite(value)) return 0.0;
    // Widened to double before scaling, so that the result isn't rounded back to float precision.
    double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
    // For example, -0.0004 rounds to -0.0, which compares equal to 0.0 and is replaced by it.
    return rounded == 0.0 ? 0.0 : rounded;  // no "-0.0"
}

// The array order is x, y, width, height.
nlohmann::ordered_json rect(float x, float y, float w, float h) {
    return nlohmann::ordered_json::array({tidy(x), tidy(y), tidy(w), tidy(h)});
}

}  // namespace

nlohmann::ordered_json toJson(const BoardState& board) {
    nlohmann::ordered_json out;
    out["score"] = board.score;
    out["shownScore"] = board.shownScore;
    out["gameOver"] = board.gameOver;
    auto cells = nlohmann::ordered_json::array();
    for (const auto& row : board.cells) {
        auto line = nlohmann::ordered_json::array();
        for (const auto& cell : row) {
            // A cell without a value becomes null instead of being skipped, so positions within a
            // row still match the board.
            line.push_back(cell ? nlohmann::ordered_json(*cell) : nlohmann::ordered_json(nullptr));
        }
        cells.push_back(std::move(line));
    }
    out["cells"] = std::move(cells);
    auto pieces = nlohmann::ordered_json::array();
    for (const auto& piece : board.pieces) {
        const eng::Rect& r = piece.touchRect;
        pieces.push_back({{"group", piece.group},
                          {"variant", piece.variant},
                          {"x", tidy(piece.x)},
                          {"y", tidy(piece.y)},
                          {"scale", tidy(piece.scale)},
                          {"touchRect", rect(r.origin.x, r.origin.y, r.size.width, r.size.height)},
                          {"dimmed", piece.dimmed}});
    }
    out["pieces"] = std::move(pieces);
    out["selected"] =
        board.selected ? nlohmann::ordered_json(*board.selected) : nlohmann::ordered_json(nullptr);
    return out;
}

nlohmann::ordered_json toJson(const StateDump& dump) {
    nlohmann::ordered_json out;
    out["frame"] = dump.frame;
    out["scene"] = dump.scene;
    out["gameMode"] = dump.gameMode;
    out["overlays"] = dump.overlays;
    auto widgets = nlohmann::ordered_json::array();
    for (const auto& w : dump.widgets) {
        nlohmann::ordered_json widget = {
            {"name", w.name}, {"rect", rect(w.x, w.y, w.width, w.height)}, {"visible", w.visible}};
        // `image` and `text` are left out when there is nothing to show, so a reader must expect
        // widgets without these keys.
        if (!w.image.empty()) widget["image"] = w.image;
        if (w.text) widget["text"] = *w.text;
        widgets.push_back(std::move(widget));
    }
    out["widgets"] = std::move(widgets);
    // The key is present even without a live board, with null as its value.
    out["board"] = dump.board ? toJson(*dump.board) : nlohmann::ordered_json(nullptr);
    out["best"] = {{"classic", dump.bestClassic}, {"hex", dump.bestHex}, {"gem", dump.bestGem}};
    out["switches"] = {{"sound", dump.soundOn}, {"music", dump.musicOn}};
    out["records"] = {{"data", dump.recordData},
                      {"matrixdata", dump.recordMatrix},
                      {"gemmatrixdata", dump.recordGemMatrix}};
    return out;
}

bool writeStateDump(const StateDump& dump, const std::string& path, std::string* problem) {
    // Indents by two spaces. Invalid UTF-8 in a name is replaced; the library's default error
    // handler would throw instead.
    std::string text =
        toJson(dump).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    // A file is written whole beside the target and renamed, so a reader never sees half a dump;
    // a device or FIFO is written into (OutputFile.h).
    std::string why;
    if (writeOutputFile(path, text, why)) return true;
    // `problem` is set only on failure and may be null.
    if (problem) *problem = why;
    return false;
}

}  // namespace shell
