#pragma once

#include "earth/controls/Control.h"

namespace osgEarth::Util::Controls {

/// Lays controls out as a table. Each stands at the left of its cell, halfway up. Width that is to spare goes
/// to the last column.
class Container : public Control
{
public:
    /// A control belongs to one container at a time.
    virtual void addControl(Control* control) = 0;
    void clearControls();

    /// Row by row.
    std::vector<Control*> getControls() const;

protected:
    Container();
    ~Container() override;

    void startRow() { _rows.emplace_back(); }
    void addToLastRow(Control* control);

    osg::Vec2f measureContent() const override;
    void arrangeContent() override;
    void paintContent(Bitmap& bitmap) const override;
    Control* controlAt(const osg::Vec2f& point) override;

private:
    struct Tracks
    {
        std::vector<float> columnWidths;
        std::vector<float> rowHeights;
    };

    Tracks measureTracks() const;
    static void placeInCell(Control& control, const Rect& cell);

    std::vector<std::vector<osg::ref_ptr<Control>>> _rows;
};

/// Controls one below the other.
class VBox : public Container
{
public:
    void addControl(Control* control) override;
};

/// Controls side by side. It has no padding at first, being as a rule a row of another container.
class HBox : public Container
{
public:
    HBox() { setPadding(0); }

    void addControl(Control* control) override { addToLastRow(control); }
};

/// Rows of controls whose columns line up.
class Grid : public Container
{
public:
    void addControl(Control* control) override { addControls({control}); }
    /// Appends a row.
    void addControls(const std::vector<Control*>& row);
};

} // namespace osgEarth::Util::Controls
