#pragma once

#include "host/model/DesignModel.h"
#include "host/views/DefaultSelectEffect.h"
#include "host/views/ISelectionEvents.h"

#include <osg/observer_ptr>

#include <functional>
#include <map>
#include <mutex>
#include <unordered_set>

namespace kvx::views::selection {

/// The selected elements of each model, and the one element under the pointer. Any thread.
/// Listeners hear of every call that changes something. A null model has no selection.
class SelectionSetManager
{
public:
    using DesignModel = designfile::model::DesignModel;
    using Element = osg::ref_ptr<designfile::model::ElementRef>;

    static SelectionSetManager* GetManager();

    void AddListener(ISelectionEvents* listener);
    /// No call of the listener begins after this returns.
    void DropListener(ISelectionEvents* listener);

    /// Whether UpdateShader makes the selected elements glow, as it does at first.
    void UseDefaultSelectEffect(bool use);
    /// Brings the default effect up to date with the selection. Render thread, before a frame.
    void UpdateShader();

    /// Null clears.
    void SetHitElement(const Element& element);
    Element GetHitElement() const;

    /// Adds those that are not selected yet, as one change.
    void AddElements(DesignModel* model, const std::vector<Element>& elements);
    void EmptyAll(const DesignModel* model);

    std::size_t NumSelected(const DesignModel* model) const;
    /// In the order of selection; null for an index outside it.
    Element GetElement(const DesignModel* model, std::size_t index) const;

private:
    struct Selection
    {
        osg::observer_ptr<DesignModel> model;
        std::vector<Element> elements;
        std::unordered_set<const designfile::model::ElementRef*> members;
    };

    SelectionSetManager() = default;

    void TellListeners(const std::function<void(ISelectionEvents&)>& tell);

    // These need the lock held.
    const Selection* FindSelection(const DesignModel* model) const;
    void ForgetDeletedModels();
    bool IsSelected(const Element& element) const;

    mutable std::mutex _mutex;
    std::vector<ISelectionEvents*> _listeners;
    std::map<const DesignModel*, Selection> _selections;
    Element _hitElement;
    DefaultSelectEffect _defaultEffect;
    bool _useDefaultEffect = true;
    bool _defaultEffectIsStale = false;
};

} // namespace kvx::views::selection
