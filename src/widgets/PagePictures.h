#pragma once
// The pictures of the device page's pages and of the dialogs they build, which wait until a
// device is opened.

#include <QString>

class QWidget;

// A start builds the device page after the home page has painted, whether or not a device
// is ever opened, and polishing a widget decodes the pictures its rules name. The pages'
// sheets name their pictures through Dir(). While held, those names lead to no file, so a
// build decodes none of them; once released, the widgets polished before take their
// pictures when Repolish() reaches them.
namespace PagePictures {

// The folder of the pages' pictures `folder` (as "Sensor"), with the trailing slash. The
// pictures are reachable unless held.
QString Dir(const QString& folder);

// Holds the pictures named through Dir() back from the widgets polished from now on.
void Hold();
// Makes them reachable again; the widgets polished from now on decode them as before.
void Release();
bool Held();

// Whether `widget` takes rules from a sheet, its own or one around it, that names a page
// picture: polished while the pictures are held, it lacks them until polished again.
bool UnderPictureSheet(const QWidget* widget);

// Polishes again `root` and the widgets inside it that were polished while the pictures
// waited and take rules from a sheet that names one. Each keeps its font and palette:
// its rules are the same, only their pictures now load.
void Repolish(QWidget* root);

} // namespace PagePictures
