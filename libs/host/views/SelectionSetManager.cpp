#include "host/views/SelectionSetManager.h"

#include <algorithm>

namespace kvx::views::selection {

SelectionSetManager* SelectionSetManager::GetManager()
{
    static auto* manager = new SelectionSetManager;
    return manager;
}

void SelectionSetManager::AddListener(ISelectionEvents* listener)
{
    const std::lock_guard lock(_mutex);
    if (listener && std::count(_listeners.begin(), _listeners.end(), listener) == 0)
        _listeners.push_back(listener);
}

void SelectionSetManager::DropListener(ISelectionEvents* listener)
{
    const std::lock_guard lock(_mutex);
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void SelectionSetManager::UseDefaultSelectEffect(bool use)
{
    const std::lock_guard lock(_mutex);
    _useDefaultEffect = use;
    _defaultEffectIsStale = true;
}

void SelectionSetManager::UpdateShader()
{
    const std::lock_guard lock(_mutex);
    ForgetDeletedModels();
    if (!std::exchange(_defaultEffectIsStale, false))
        return;

    osg::NodeList nodes;
    if (_useDefaultEffect)
        for (const auto& [model, selection] : _selections)
            for (const Element& element : selection.elements)
                nodes.push_back(element->GetNode());
    _defaultEffect.ShowOn(nodes);
}

void SelectionSetManager::SetHitElement(const Element& element)
{
    std::unique_lock lock(_mutex);
    if (element == _hitElement)
        return;
    _hitElement = element;
    const bool isSelected = IsSelected(element);
    lock.unlock();

    TellListeners([&](ISelectionEvents& listener) { listener.OnHitElementChanged(element, isSelected); });
}

SelectionSetManager::Element SelectionSetManager::GetHitElement() const
{
    const std::lock_guard lock(_mutex);
    return _hitElement;
}

void SelectionSetManager::AddElements(DesignModel* model, const std::vector<Element>& elements)
{
    if (!model)
        return;

    std::unique_lock lock(_mutex);
    ForgetDeletedModels();
    Selection& selection = _selections[model];
    selection.model = model;
    const std::size_t formerCount = selection.elements.size();
    for (const Element& element : elements)
        if (element && element->GetNode() && selection.members.insert(element.get()).second)
            selection.elements.push_back(element);
    if (selection.elements.size() == formerCount)
        return;
    _defaultEffectIsStale = true;
    lock.unlock();

    TellListeners(&ISelectionEvents::OnSelectionChanged);
}

void SelectionSetManager::EmptyAll(const DesignModel* model)
{
    std::unique_lock lock(_mutex);
    const auto removed = _selections.extract(model);
    if (!removed || removed.mapped().elements.empty())
        return;
    _defaultEffectIsStale = true;
    lock.unlock();

    TellListeners(&ISelectionEvents::OnSelectionChanged);
}

std::size_t SelectionSetManager::NumSelected(const DesignModel* model) const
{
    const std::lock_guard lock(_mutex);
    const Selection* selection = FindSelection(model);
    return selection ? selection->elements.size() : 0;
}

SelectionSetManager::Element SelectionSetManager::GetElement(const DesignModel* model,
                                                             std::size_t index) const
{
    const std::lock_guard lock(_mutex);
    const Selection* selection = FindSelection(model);
    return selection && index < selection->elements.size() ? selection->elements[index] : nullptr;
}

void SelectionSetManager::TellListeners(const std::function<void(ISelectionEvents&)>& tell)
{
    std::unique_lock lock(_mutex);
    const std::vector<ISelectionEvents*> listeners = _listeners;
    for (ISelectionEvents* listener : listeners) {
        if (std::count(_listeners.begin(), _listeners.end(), listener) == 0)
            continue; // dropped while an earlier one was called
        lock.unlock();
        tell(*listener);
        lock.lock();
    }
}

const SelectionSetManager::Selection* SelectionSetManager::FindSelection(const DesignModel* model) const
{
    // A new model may have the address of a deleted one.
    const auto found = _selections.find(model);
    return found != _selections.end() && found->second.model.valid() ? &found->second : nullptr;
}

void SelectionSetManager::ForgetDeletedModels()
{
    for (auto entry = _selections.begin(); entry != _selections.end();)
        entry = entry->second.model.valid() ? std::next(entry) : _selections.erase(entry);
}

bool SelectionSetManager::IsSelected(const Element& element) const
{
    return std::any_of(_selections.begin(), _selections.end(),
                       [&](const auto& entry) { return entry.second.members.count(element.get()) > 0; });
}

} // namespace kvx::views::selection
