/*
 * Checks where run_with_deep_stack runs a body and how much stack the body gets there. Each body
 * is a lambda without captures, so it passes its results back through the void pointer handed over
 * with it. The tests compare addresses of locals to tell stacks apart, and recurse with large
 * frames to show that the space can really be used. They cover reuse, nesting, two threads at once
 * and a body that throws.
 */
#include "support/deep_stack.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace {

// The address of a local of the body: where on a stack the body runs.
std::uintptr_t stack_place()
{
    // The address is returned as a number and only compared or looked up, never read through,
    // since the local is gone by then.
    volatile char here = 0;
    return reinterpret_cast<std::uintptr_t>(&here);
}

// Recursion with a frame of 64 KB a level: 512 levels need 32 MB, four times a usual main stack.
int descend(int levels)
{
    volatile char frame[64 << 10];
    // Writing both ends through a volatile array makes the frame's memory really used. Level 0
    // returns 0 and each level above adds 1, so the result equals the starting level.
    frame[0] = static_cast<char>(levels);
    frame[sizeof frame - 1] = frame[0];
    return levels == 0 ? frame[sizeof frame - 1] : descend(levels - 1) + 1;
}

TEST(DeepStack, HoldsFarMoreThanTheUsualStack)
{
    int result = -1;
    run_with_deep_stack([](void *r) { *static_cast<int *>(r) = descend(512); }, &result);
    EXPECT_EQ(result, 512);
}

// Whether the page that holds `address` is mapped.
bool mapped(std::uintptr_t address)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    // mincore wants a page-aligned address, hence the mask: with 4096-byte pages 0x12345 becomes
    // 0x12000. It fails when the page is not mapped.
    return mincore(reinterpret_cast<void *>(address & ~(page - 1)), 1, &resident) == 0;
}

TEST(DeepStack, IsKeptBetweenCallsAndTakenAgain)
{
    std::uintptr_t first = 0;
    std::uintptr_t second = 0;
    run_with_deep_stack([](void *p) { *static_cast<std::uintptr_t *>(p) = stack_place(); }, &first);
    // Asked after the call has returned, so the stack must outlive the body that used it.
    EXPECT_TRUE(mapped(first));
    run_with_deep_stack([](void *p) { *static_cast<std::uintptr_t *>(p) = stack_place(); }, &second);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, stack_place());
}

TEST(DeepStack, ANestedCallRunsOnTheStackItIsOn)
{
    struct Places {
        std::uintptr_t outer = 0;
        std::uintptr_t inner = 0;
    } places;
    run_with_deep_stack(
        [](void *p) {
            auto *places = static_cast<Places *>(p);
            places->outer = stack_place();
            run_with_deep_stack([](void *q) { static_cast<Places *>(q)->inner = stack_place(); }, places);
        },
        &places);
    EXPECT_NE(places.inner, 0u);
    EXPECT_LT(places.inner, places.outer);  // deeper on the same stack, which grows downwards
    // Less than 1 MiB below the outer body, as expected of a few frames on one stack.
    EXPECT_GT(places.inner, places.outer - (1u << 20));
}

TEST(DeepStack, ACallWhileAnotherThreadHoldsTheStackGetsOneOfItsOwn)
{
    struct Shared {
        std::atomic<bool> holding{false};
        std::atomic<bool> done{false};
        std::uintptr_t held = 0;
        std::uintptr_t other = 0;
        int depth = 0;
    } shared;
    std::thread holder([&shared] {
        run_with_deep_stack(
            [](void *p) {
                auto *shared = static_cast<Shared *>(p);
                shared->held = stack_place();
                // Set after held is stored, so the main thread's call starts only once this body
                // occupies the stack.
                shared->holding = true;
                while (!shared->done)
                    std::this_thread::yield();
            },
            &shared);
    });
    while (!shared.holding)
        std::this_thread::yield();
    run_with_deep_stack(
        [](void *p) {
            auto *shared = static_cast<Shared *>(p);
            shared->other = stack_place();
            shared->depth = descend(512);
        },
        &shared);
    // The holder spins until this is set, so it must come before the join.
    shared.done = true;
    holder.join();
    EXPECT_EQ(shared.depth, 512);
    const std::uintptr_t distance = shared.held > shared.other ? shared.held - shared.other : shared.other - shared.held;
    EXPECT_GT(distance, std::uintptr_t{1} << 30);  // not within the held stack
}

TEST(DeepStack, WhatEndsTheBodyEarlyReachesTheCaller)
{
    EXPECT_THROW(run_with_deep_stack([](void *) { throw std::runtime_error("ended"); }, nullptr), std::runtime_error);
    // A run after the exception shows that the deep stack can still be used.
    int result = -1;
    run_with_deep_stack([](void *r) { *static_cast<int *>(r) = descend(16); }, &result);
    EXPECT_EQ(result, 16);
}

}  // namespace
