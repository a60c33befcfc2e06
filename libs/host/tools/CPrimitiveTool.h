#pragma once

#include "host/tools/CTool.h"

namespace kvx::views::tool {

/// A tool that builds something from points. The first point starts the dynamics, a preview that follows
/// the pointer; the reset button starts over.
class CPrimitiveTool : public CTool
{
public:
    /// The numbers by which a host finds the tool's name and its prompt. This one shows neither.
    CPrimitiveTool(int /*toolId*/, int /*promptId*/) {}

    bool _OnResetButton(const ButtonEvent& event) override;
    bool _OnDataButton(const ButtonEvent& event) override;
    bool _OnModelMotion(const ButtonEvent& event) override { return DrawDynamics(event); }
    bool _OnModelDragging(const ButtonEvent& event) override { return DrawDynamics(event); }

    void _OnRestartTool() override { _EndDynamics(); }
    void _OnStopTool() override { _EndDynamics(); }
    void _OnRestoreTool() override { _OnRestartTool(); }
    void _OnPostInstall() override;
    void _PreExitTool() override;
    void _OnReinitialize() override;
    bool _OnUndo() override { return _OnUndoPreviousStep(); }

    /// Whether the tool leaves once its work is done, instead of starting over.
    virtual bool _IsSingleShot() const { return false; }
    /// Leaves if the tool is single-shot, and says whether it did.
    virtual bool _CheckSingleShot();
    /// Takes back the last point; false when there is none.
    virtual bool _OnUndoPreviousStep() { return false; }

    virtual void _BeginDynamics() { _inDynamics = true; }
    virtual void _EndDynamics();
    /// Draws the preview into the active model's dynamic transient set, which has just been emptied.
    virtual void _OnDynamicFrame(const ButtonEvent&) {}

protected:
    /// Whether a preview follows the pointer, which the reset button would end.
    bool _IsInDynamics() const { return _inDynamics; }

private:
    bool DrawDynamics(const ButtonEvent& event);

    bool _inDynamics = false;
};

} // namespace kvx::views::tool
