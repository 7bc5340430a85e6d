#pragma once

#include <QObject>

namespace wenu::panel {

// The onboarding coordinator's loading state and whether its five pages are done.
class OnboardingStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isLoading() const { return m_loading; }
    bool allPagesDone() const { return m_allPagesDone; }
    void setIsLoading(bool loading);
    void setAllPagesDone(bool done);

Q_SIGNALS:
    void isLoadingChanged(bool oldValue, bool newValue);
    void progressChanged();

private:
    bool m_loading = true;
    bool m_allPagesDone = false;
};

} // namespace wenu::panel
