#pragma once

#include <QObject>

namespace wenu {

class AppState;
class PanelViewModel;

// Keeps the panels' view model in step with the application state: the
// state's fields are mirrored in, the toggles the panels flip themselves go
// back, and the model's actions run the state's.
class PanelViewModelBinding : public QObject
{
    Q_OBJECT

public:
    // Both must outlive the binding.
    PanelViewModelBinding(AppState &state, PanelViewModel &model, QObject *parent = nullptr);

private:
    void pull();
    void push();

    AppState &m_state;
    PanelViewModel &m_model;
};

} // namespace wenu
