#pragma once

namespace qzv::framework {

/// The base of every service that the host can hold.
class IObject
{
public:
    virtual ~IObject() = default;
};

} // namespace qzv::framework
