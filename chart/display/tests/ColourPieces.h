#pragma once
// The pieces of a line drawn in one colour: the pixels of that colour in a picture, grouped into
// 8-connected pieces, with the gaps between them, so that a test can say whether a drawn line
// is unbroken and, when it is not, where and by how much it is broken.
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

class ColourPieces {
public:
    ColourPieces(const QImage& picture, QRgb colour) : m_width(picture.width()) {
        m_piece.assign(static_cast<std::size_t>(picture.width()) * picture.height(), -1);
        const auto of = [&](int x, int y) {
            return picture.rect().contains(x, y) && (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        };
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (!of(x, y) || m_piece[Index(x, y)] >= 0) continue;
                const int n = static_cast<int>(m_pieces.size());
                m_pieces.emplace_back();
                std::vector<QPoint> stack{{x, y}};
                m_piece[Index(x, y)] = n;
                while (!stack.empty()) {
                    const QPoint p = stack.back();
                    stack.pop_back();
                    m_pieces.back().push_back(p);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = p.x() + dx, ny = p.y() + dy;
                            if (!of(nx, ny) || m_piece[Index(nx, ny)] >= 0) continue;
                            m_piece[Index(nx, ny)] = n;
                            stack.emplace_back(nx, ny);
                        }
                }
            }
    }

    int Count() const { return static_cast<int>(m_pieces.size()); }
    const std::vector<QPoint>& Piece(int n) const { return m_pieces[static_cast<std::size_t>(n)]; }
    std::vector<QPoint> Pixels() const {
        std::vector<QPoint> all;
        for (const auto& p : m_pieces) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    /// The piece that holds the pixel; -1 when the pixel is not of the colour.
    int PieceOf(QPoint p) const {
        if (p.x() < 0 || p.y() < 0 || p.x() >= m_width || Index(p.x(), p.y()) >= m_piece.size()) return -1;
        return m_piece[Index(p.x(), p.y())];
    }
    /// For each piece, the distance in whole pixels (rounded) to the nearest other piece; none
    /// with one piece.
    std::vector<int> Gaps() const {
        std::vector<int> gaps;
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            long best = LONG_MAX;
            for (std::size_t j = 0; j < m_pieces.size(); ++j) {
                if (i == j) continue;
                for (const QPoint& a : m_pieces[i])
                    for (const QPoint& b : m_pieces[j]) {
                        const long dx = a.x() - b.x(), dy = a.y() - b.y();
                        best = std::min(best, dx * dx + dy * dy);
                    }
            }
            if (best != LONG_MAX) gaps.push_back(static_cast<int>(std::lround(std::sqrt(static_cast<double>(best)))));
        }
        return gaps;
    }
    /// "N pieces, gaps of a, b, ... pixels" for a failure message.
    std::string Describe() const {
        std::ostringstream text;
        text << Count() << (Count() == 1 ? " piece" : " pieces");
        const std::vector<int> gaps = Gaps();
        if (!gaps.empty()) {
            text << ", gaps of";
            for (std::size_t i = 0; i < gaps.size(); ++i) text << (i == 0 ? " " : ", ") << gaps[i];
            text << " pixels";
        }
        return text.str();
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }

    int m_width;
    std::vector<int> m_piece;  ///< the piece of each pixel, -1 for another colour
    std::vector<std::vector<QPoint>> m_pieces;
};
