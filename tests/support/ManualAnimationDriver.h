#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>

#include <chrono>

// Drives Qt's animations (and so every AnimatedValue) by the test instead of
// the wall clock while it lives: they move only when advanceBy() is called.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }
    void advanceBy(std::chrono::milliseconds step)
    {
        // Animations started since the last step register through queued
        // calls and take the time of the first tick after that as their start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        advanceAnimation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        m_elapsed += step.count();
        advanceAnimation();
    }

protected:
    // Qt measures time from 0 again when the driver restarts after every
    // animation ended; so does this one, or a new animation would take the
    // whole time past as its first step and jump to its end.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
