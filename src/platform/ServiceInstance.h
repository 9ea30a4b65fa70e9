#pragma once

namespace platform {

// The one object behind a platform service's instance(): the production
// implementation, built on first use, unless a test has put its own in place
// (null brings the production one back).
template <typename Service>
class ServiceInstance {
public:
    template <typename Production>
    static Service& get()
    {
        if (Service* test = replacement())
            return *test;
        static Production production;
        return production;
    }

    static void replace(Service* test) { replacement() = test; }

private:
    static Service*& replacement()
    {
        static Service* current = nullptr;
        return current;
    }
};

} // namespace platform
