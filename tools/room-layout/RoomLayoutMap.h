/*
 * Converts between the text map and the editor's layout text, with Layers as the form in between.
 * ParseMap and FromEditorText fill it, ToEditorText and ToMap walk it backwards to get the highest
 * layer first. Malformed input is reported by exception, from ParseMap with the number of the
 * line. ToEditorText is where layers without a tile are dropped; ToMap writes every layer it is
 * given.
 */
#pragma once
// The text map the room layout tool reads and writes, and its conversion to
// and from the level editor's layout text.
//
//   # a comment
//   layer 1
//   1 1 1 1
//   1 . 4 1
//   1 1 1 1
//
// One block per layer, rows from the top row down, cells are editor tile
// indexes separated by spaces ('.' is -1, an empty cell). Layers are written
// in descending order and layers with no tile are left out, as the editor
// saves them.
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace roomlayout {

using Layer = std::vector<std::vector<int>>;  // rows, top first
using Layers = std::map<int, Layer>;          // by layer digit

// Reads line by line, with current as the layer that takes the rows. Blank and comment lines are
// skipped but counted, so the numbers in messages match the file.
inline Layers ParseMap(const std::string& map) {
    Layers layers;
    Layer* current = nullptr;
    std::istringstream in(map);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Maps saved with Windows line ends leave a '\r' that would otherwise stick to the last
        // word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "layer") {
            int digit = -1;
            if (!(words >> digit) || digit < 0 || digit > 9)
                throw std::runtime_error("line " + std::to_string(number) + ": a layer is a digit 0 to 9");
            if (layers.count(digit)) throw std::runtime_error("line " + std::to_string(number) + ": layer given twice");
            current = &layers[digit];
            continue;
        }
        if (!current) throw std::runtime_error("line " + std::to_string(number) + ": cells before any layer");
        std::vector<int> row;
        // The first word was already read for the "layer" test and is the row's first cell, so the
        // loop reads the next word at its end. The continue below also goes through that read.
        do {
            if (word == ".") {
                row.push_back(-1);
                continue;
            }
            std::size_t used = 0;
            int value = 0;
            try {
                value = std::stoi(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it can't use: "4x" gives 4 with used at 1 of 2
            // characters and is refused. A word that made it throw arrives here with used at 0.
            if (used != word.size() || value < -1)
                throw std::runtime_error("line " + std::to_string(number) + ": \"" + word + "\" is no tile index");
            row.push_back(value);
        } while (words >> word);
        current->push_back(std::move(row));
    }
    return layers;
}

// The sample map at the top becomes a tab, the mark '1', then the rows "1,1,1,1,", "1,-1,4,1," and
// "1,1,1,1," with line breaks between them.
inline std::string ToEditorText(const Layers& layers) {
    std::string text;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const Layer& rows = it->second;
        const bool any = std::any_of(rows.begin(), rows.end(), [](const std::vector<int>& r) {
            return std::any_of(r.begin(), r.end(), [](int v) { return v != -1; });
        });
        if (!any) continue;
        text += '\t';
        // One character holds the mark, so keys must stay within 0 to 9, as both parsers ensure.
        text += static_cast<char>('0' + it->first);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i) text += '\n';
            for (int v : rows[i]) text += std::to_string(v) + ",";
        }
    }
    return text;
}

inline Layers FromEditorText(const std::string& text) {
    Layers layers;
    std::size_t start = 0;
    // start may equal the size, which gives a last empty block; after that end + 1 passes the size
    // and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\t', start);
        if (end == std::string::npos) end = text.size();
        const std::string block = text.substr(start, end - start);
        start = end + 1;
        // Text from ToEditorText opens with a tab, so its first block is empty.
        if (block.empty()) continue;
        if (!std::isdigit(static_cast<unsigned char>(block[0]))) throw std::runtime_error("a layer mark is no digit");
        // A digit that appears again adds its rows to the layer already there.
        Layer& rows = layers[block[0] - '0'];
        std::istringstream in(block.substr(1));
        std::string line;
        while (std::getline(in, line)) {
            std::vector<int> row;
            // The comma that ends a row adds no cell, since getline finds nothing after it.
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ',')) row.push_back(std::stoi(cell));
            rows.push_back(std::move(row));
        }
    }
    return layers;
}

inline std::string ToMap(const Layers& layers) {
    std::string map;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        map += "layer " + std::to_string(it->first) + "\n";
        for (const auto& row : it->second) {
            for (std::size_t j = 0; j < row.size(); ++j) {
                if (j) map += ' ';
                map += row[j] == -1 ? std::string(".") : std::to_string(row[j]);
            }
            map += '\n';
        }
    }
    return map;
}

} // namespace roomlayout
