/*
 * Load turns the line-based XML into one flat list of outputs and a list of sentences, each owning
 * a contiguous run of those outputs (firstOutput, outputCount), and Save writes the same structure
 * back in a fixed layout. NextSentence walks the sentences with its own cursor, formats each
 * output's current source through FormatOutput and appends the checksum. Rewind parks every cursor
 * before the first item, and AdvanceSources rotates which source each output shows. NextRow walks
 * outputs and their sources as (channel, variable) pairs with a separate cursor. ReplaceSource and
 * MoveSource edit the source lists and keep each sourceCursor inside its list.
 */
#include "NmeaOutput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "NmeaChecksum.h"
#include "Tokenizers.h"
#include "VariableTable.h"

namespace {


// The start tag split at blanks and tabs outside double quotes (at most 40 parts).
std::vector<std::string> SplitTag(const std::string& tag) {
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    for (char c : tag) {
        // The quote toggles before the blank test, so name="Boat speed" stays one part, and the
        // quote characters themselves are kept in the part.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
            // At the fortieth part the rest of the tag is dropped, blanks and all.
            if (parts.size() == 40) return parts;
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && parts.size() < 40) parts.push_back(cur);
    return parts;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The text after the opening quote of attr="value", up to the closing quote.
std::string Quoted(const std::string& attr) {
    // Without a closing quote the value runs to the end of the part.
    const std::size_t open = attr.find('"');
    if (open == std::string::npos) return {};
    std::string v = attr.substr(open + 1);
    const std::size_t close = v.find('"');
    if (close != std::string::npos) v.erase(close);
    return v;
}

}  // namespace

int NmeaOutput::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Returning before anything is cleared keeps the definitions already loaded when the file
    // cannot be opened.
    if (!in) return 0;
    m_path = path;
    m_root.clear();
    m_sentences.clear();
    m_outputs.clear();
    Rewind();

    std::vector<std::string> open;  // element names, root first
    bool rootOpen = false;
    std::string raw;
    while (std::getline(in, raw)) {
        // Long lines are cut to kMaxFileLine so the copy into line, which has room for that many
        // characters plus the terminator, never overflows.
        if (raw.size() > kMaxFileLine) raw.resize(kMaxFileLine);
        std::size_t at = raw.find_first_not_of(" \t");
        if (at == std::string::npos) continue;
        if (raw[at] == '<') ++at;
        char line[kMaxFileLine + 2];
        const std::string rest = raw.substr(at);
        CSnprintf(line, sizeof line, "%s", rest.c_str());
        if (char* cr = std::strchr(line, '\r')) *cr = '\0';
        char* tokens[64];
        const int count = SplitFields(line, tokens, "<>", 0, std::size(tokens));
        if (count == 0) continue;
        if (!rootOpen) {
            // The first line with a token opens the root; every later line is read below it.
            m_root = tokens[0];  // written back as it stands, attributes and all
            const auto rootParts = SplitTag(m_root);
            // open[0] holds only the root's tag name, so a closing "/nmeaout" can match it.
            open.assign(1, rootParts.empty() ? m_root : rootParts[0]);
            rootOpen = true;
            continue;
        }
        // Stays -1 when the line opens nothing, so text tokens on a line that only closes elements
        // are ignored.
        int depth = -1;  // depth of the element this line opened
        for (int i = 0; i < count; ++i) {
            const std::string tok = tokens[i];
            if (!tok.empty() && tok[0] == '/') {
                // A closing token pops only when it names the innermost open element; any other
                // closing token is ignored.
                if (!open.empty() && tok.substr(1) == open.back()) open.pop_back();
                continue;
            }
            if (i == 0) {
                const auto parts = SplitTag(tok);
                if (parts.empty()) continue;
                // Example: on "<src>  1 </src>" inside root, sentence and output, open has 3
                // names, so depth is 3, "  1 " becomes source 1, and "/src" pops it again.
                depth = static_cast<int>(open.size());
                open.push_back(parts[0]);
                if (depth == 1) {
                    NmeaOutputSentence s;
                    for (const auto& p : parts)
                        if (StartsWith(p, "code=")) s.code = Quoted(p);
                    m_sentences.push_back(s);
                } else if (depth == 2 && !m_sentences.empty()) {
                    NmeaOutputItem item;
                    for (const auto& p : parts) {
                        if (StartsWith(p, "ID=")) item.id = std::atoi(Quoted(p).c_str());
                        else if (StartsWith(p, "dec=")) {
                            const std::string v = Quoted(p);
                            item.dec = v.empty() ? '1' : v[0];
                        } else if (StartsWith(p, "abs=")) item.abs = std::atoi(Quoted(p).c_str());
                        else if (StartsWith(p, "append=")) item.append = Quoted(p);
                        else if (StartsWith(p, "name=")) item.name = Quoted(p);
                    }
                    m_outputs.push_back(item);
                    auto& s = m_sentences.back();
                    // Outputs are appended only to the last sentence, so each sentence's outputs
                    // form one unbroken run from firstOutput.
                    if (s.firstOutput < 0) s.firstOutput = static_cast<int>(m_outputs.size()) - 1;
                    ++s.outputCount;
                }
                continue;
            }
            // Text of the element opened on this line.
            if (depth == 2 && !m_outputs.empty()) {
                // Text after an output's start tag replaces its name attribute.
                m_outputs.back().name = tok;
            } else if (depth == 3 && !m_outputs.empty()) {
                const int v = std::atoi(tok.c_str());
                if (v >= 0) m_outputs.back().sources.push_back(v);
            }
        }
    }
    // The file counts as read even when it held no sentences.
    return 1;
}

bool NmeaOutput::Save(std::string* why) {
    std::string out;
    char buf[512];
    // The root is written back with whatever attributes it was read with.
    CSnprintf(buf, sizeof buf, "<%s>\n", m_root.c_str());
    out += buf;
    for (auto& item : m_outputs) item.sourceCursor = 0;
    for (const auto& s : m_sentences) {
        out += "  <sentence code=\"" + s.code + "\">\n";
        for (int k = 0; k < s.outputCount; ++k) {
            // Depends on each sentence's outputs being contiguous, as Load builds them.
            const auto& item = m_outputs[static_cast<std::size_t>(s.firstOutput + k)];
            CSnprintf(buf, sizeof buf,
                      "    <output ID=\"%02d\" dec=\"%c\" abs=\"%d\" append=\"%s\" name=\"%s\">\n",
                      item.id, item.dec, item.abs, item.append.c_str(), item.name.c_str());
            out += buf;
            for (int v : item.sources) {
                // "%3d " writes source 1 as "  1 ", the form Load reads back.
                CSnprintf(buf, sizeof buf, "      <src>%3d </src>\n", v);
                out += buf;
            }
            out += "    </output>\n";
        }
        out += "  </sentence>\n";
    }
    CSnprintf(buf, sizeof buf, "</%s>\n", m_root.c_str());
    out += buf;
    // Saving restarts both the sentence walk and the row walk from the beginning.
    Rewind();
    return WriteFileAtomically(m_path, out, why);
}

void NmeaOutput::Rewind() {
    m_sentenceCursor = -1;
    m_outputCursor = -1;
    m_rowSource = 0;
}

void NmeaOutput::AdvanceSources() {
    for (auto& item : m_outputs)
        if (!item.sources.empty())
            item.sourceCursor = (item.sourceCursor + 1) % static_cast<int>(item.sources.size());
}

std::string NmeaOutput::FormatOutput(const NmeaOutputItem& item, float v) {
    // No value is an empty field, never a number.
    if (item.sources.empty() || v == kNoValue || !std::isfinite(v)) return item.append;
    if (item.abs) v = std::fabs(v);
    char buf[96];
    int n = 0;
    if (item.dec == 'd') {
        // Example: 7.4 gives "007" and 123.6 gives "124".
        n = CSnprintf(buf, sizeof buf, "%03.0f", v);
    } else if (item.dec == 'h') {
        // Seconds beyond any whole number the clock counts are no time of day: an empty field.
        if (!(std::fabs(v) < 9.2e18f)) return item.append;
        const long s = static_cast<long>(v);
        // Example: 45296 seconds gives 12, 34 and 56, so "123456".
        n = CSnprintf(buf, sizeof buf, "%02ld%02ld%02ld", s / 3600, (s % 3600) / 60, s % 60);
    } else {
        // Any other dec character gives no decimals.
        const int decimals = (item.dec >= '0' && item.dec <= '9') ? item.dec - '0' : 0;
        n = CSnprintf(buf, sizeof buf, "%.*f", decimals, v);
    }
    // n at or beyond the buffer size means the text was cut off, so the field is left empty.
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return item.append;  // absurd value: empty
    return buf + item.append;
}

std::optional<std::string> NmeaOutput::NextSentence(const std::function<float(int)>& value) {
    for (;;) {
        // A cursor of -1 means nothing has been sent yet, so the walk starts at sentence 0.
        const int next = m_sentenceCursor < 0 ? 0 : m_sentenceCursor + 1;
        if (next >= static_cast<int>(m_sentences.size())) {
            // After the last sentence the cursor stays at the end, so every later call returns
            // nullopt until Rewind.
            m_sentenceCursor = static_cast<int>(m_sentences.size());
            return std::nullopt;
        }
        m_sentenceCursor = next;
        const auto& s = m_sentences[static_cast<std::size_t>(next)];
        std::string text = s.code;
        for (int k = 0; k < s.outputCount; ++k) {
            const auto& item = m_outputs[static_cast<std::size_t>(s.firstOutput + k)];
            const float v = item.sources.empty()
                                ? kNoValue
                                : value(item.sources[static_cast<std::size_t>(item.sourceCursor) %
                                                     item.sources.size()]);
            text += FormatOutput(item, v);
        }
        // The checksum covers the text after the first character up to the '*' it is written
        // behind.
        const std::size_t start = text.empty() ? 0 : 1;  // after the '$'
        char tail[8];
        CSnprintf(tail, sizeof tail, "*%02X\r\n", NmeaChecksum(std::string_view(text).substr(start)));
        text += tail;
        if (text.size() <= kMaxSentence) return text;
        // Too long for a sentence: a cut one would be malformed, so this one is left out.
    }
}

// Example: outputs A with sources 1 and 5, then B with none, yield (A.id, 1), (A.id, 5), (B.id,
// -1), then false.
bool NmeaOutput::NextRow(int& channel, int& variable) {
    for (;;) {
        if (m_outputCursor < 0) {
            m_outputCursor = 0;
            m_rowSource = 0;
        }
        if (m_outputCursor >= static_cast<int>(m_outputs.size())) return false;
        const auto& item = m_outputs[static_cast<std::size_t>(m_outputCursor)];
        if (item.sources.empty()) {
            // For an output without sources, m_rowSource set to 1 marks its single -1 pair as
            // already given.
            if (m_rowSource == 0) {
                channel = item.id;
                variable = -1;
                m_rowSource = 1;
                return true;
            }
        } else if (m_rowSource < static_cast<int>(item.sources.size())) {
            channel = item.id;
            variable = item.sources[static_cast<std::size_t>(m_rowSource++)];
            return true;
        }
        ++m_outputCursor;
        m_rowSource = 0;
    }
}

NmeaOutputItem* NmeaOutput::Output(int number) {
    if (number < 1 || number > static_cast<int>(m_outputs.size())) return nullptr;
    return &m_outputs[static_cast<std::size_t>(number - 1)];
}

void NmeaOutput::ReplaceSource(int oldVar, int newVar, int outputNumber) {
    NmeaOutputItem* item = Output(outputNumber);
    if (!item) return;
    if (oldVar != -1) {
        for (std::size_t i = 0; i < item->sources.size(); ++i) {
            if (item->sources[i] != oldVar) continue;
            // Only the first source equal to oldVar changes; when none matches the list stays as
            // it was.
            if (newVar == -1) item->sources.erase(item->sources.begin() + static_cast<long>(i));
            else item->sources[i] = newVar;
            break;
        }
    } else if (newVar >= 0) {
        item->sources.push_back(newVar);
    }
    // Example: two sources with cursor 1, one removed, gives cursor 1 % 1 = 0.
    if (!item->sources.empty())
        item->sourceCursor %= static_cast<int>(item->sources.size());
    else
        item->sourceCursor = 0;
}

void NmeaOutput::MoveSource(int variable, int fromOutput, int toOutput) {
    // A variable of -1 removes nothing, but the cursor is still brought back inside the list.
    if (NmeaOutputItem* from = Output(fromOutput); from && variable != -1) {
        for (std::size_t i = 0; i < from->sources.size(); ++i) {
            if (from->sources[i] == variable) {
                from->sources.erase(from->sources.begin() + static_cast<long>(i));
                break;
            }
        }
        from->sourceCursor = from->sources.empty()
                                 ? 0
                                 : from->sourceCursor % static_cast<int>(from->sources.size());
    }
    // Only a real variable, 0 or more, is added to the target output.
    if (NmeaOutputItem* to = Output(toOutput); to && variable >= 0) to->sources.push_back(variable);
}

std::optional<std::string> NmeaOutput::OutputName(int number) const {
    if (number < 1 || number > static_cast<int>(m_outputs.size())) return std::nullopt;
    return m_outputs[static_cast<std::size_t>(number - 1)].name;
}

int NmeaOutput::OutputNameLength(int number) const {
    if (number < 0 || number >= static_cast<int>(m_outputs.size())) return 0;
    return static_cast<int>(m_outputs[static_cast<std::size_t>(number)].name.size());
}
