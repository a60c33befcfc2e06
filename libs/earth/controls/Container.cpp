/*
 * Reduces rows of controls to column widths and row heights, which serve both to tell how much
 * room the table needs and to place each control in its cell. Either pass measures the children
 * afresh. The rows hold counted references, but a child points back with a plain pointer, which
 * has to be cleared when the two part.
 */
#include "earth/controls/Container.h"

#include <cmath>

namespace osgEarth::Util::Controls {
namespace {

constexpr float kPadding = 8;
constexpr float kColumnGap = 8;
constexpr float kRowGap = 4;

/// How far the next column or row starts after one of that size. An empty one leaves no gap.
float stride(float size, float gap)
{
    return size > 0 ? size + gap : 0;
}

float span(const std::vector<float>& sizes, float gap)
{
    // Sizes 10, 0 and 20 with gap 8 give 18 + 0 + 28, less the last gap: 38. With no sizes the
    // result would be negative, hence the limit of 0.
    float total = 0;
    for (const float size : sizes)
        total += stride(size, gap);
    return std::max(total - gap, 0.0f);
}

} // namespace

Container::Container()
{
    setPadding(kPadding);
}

Container::~Container()
{
    // A child may outlive the container through a reference held elsewhere, and its dirty() would
    // then follow a dangling parent.
    for (Control* control : getControls())
        control->_parent = nullptr;
}

void Container::clearControls()
{
    // This comes before the rows are dropped, as dropping them may delete the controls.
    for (Control* control : getControls())
        control->_parent = nullptr;
    change(_rows, {});
}

std::vector<Control*> Container::getControls() const
{
    std::vector<Control*> controls;
    for (const auto& row : _rows)
        controls.insert(controls.end(), row.begin(), row.end());
    return controls;
}

void Container::addToLastRow(Control* control)
{
    if (_rows.empty())
        startRow();
    _rows.back().emplace_back(control);
    control->_parent = this;
    dirty();
}

Container::Tracks Container::measureTracks() const
{
    Tracks tracks;
    for (const auto& row : _rows) {
        // Rows may differ in length. The longest sets the number of columns, and new ones start at
        // width 0.
        tracks.columnWidths.resize(std::max(tracks.columnWidths.size(), row.size()));
        float& height = tracks.rowHeights.emplace_back();
        for (std::size_t column = 0; column < row.size(); ++column) {
            const osg::Vec2f size = row[column]->measure();
            tracks.columnWidths[column] = std::max(tracks.columnWidths[column], size.x());
            height = std::max(height, size.y());
        }
    }
    return tracks;
}

osg::Vec2f Container::measureContent() const
{
    const Tracks tracks = measureTracks();
    return {span(tracks.columnWidths, kColumnGap), span(tracks.rowHeights, kRowGap)};
}

void Container::arrangeContent()
{
    const Rect content = contentBounds();
    auto [widths, heights] = measureTracks();
    // Widths 40 and 60 in a content 150 wide span 108, so the last column grows by 42 to 102.
    if (!widths.empty())
        widths.back() += std::max(content.width() - span(widths, kColumnGap), 0.0f);

    osg::Vec2f corner = content.corner();
    for (std::size_t row = 0; row < _rows.size(); ++row) {
        for (std::size_t column = 0; column < _rows[row].size(); ++column) {
            placeInCell(*_rows[row][column], Rect::at(corner, {widths[column], heights[row]}));
            corner.x() += stride(widths[column], kColumnGap);
        }
        corner.set(content.left, corner.y() + stride(heights[row], kRowGap));
    }
}

void Container::placeInCell(Control& control, const Rect& cell)
{
    osg::Vec2f size = control.measure();
    if (control.getHorizFill())
        size.x() = cell.width();
    // Rounding down keeps the offset whole: a control 13 high in a cell of 20 starts 3 down.
    control.arrange(Rect::at({cell.left, cell.top + std::floor((cell.height() - size.y()) / 2)}, size));
}

void Container::paintContent(Bitmap& bitmap) const
{
    for (const Control* control : getControls())
        control->paint(bitmap);
}

Control* Container::controlAt(const osg::Vec2f& point)
{
    if (!Control::controlAt(point))
        return nullptr;
    // Children come first, so the container answers only for its padding and gaps.
    for (Control* control : getControls())
        if (Control* found = control->controlAt(point))
            return found;
    return this;
}

void VBox::addControl(Control* control)
{
    startRow();
    addToLastRow(control);
}

void Grid::addControls(const std::vector<Control*>& row)
{
    startRow();
    for (Control* control : row)
        addToLastRow(control);
}

} // namespace osgEarth::Util::Controls
