/*
 * Shows avatars and a network picture in states that need no outside server. The avatar sample is
 * a plain row of sizes and corner shapes, while the picture sample runs its own local HTTPS
 * service and image cache. One flag chooses the picture's address and with it the state that stays
 * on screen. Service, cache and picture are all children of the sample's box, so deleting the box
 * ends them together.
 */
#include "gallery_registry.h"

#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/network/image_cache.h"
#include "support/fake_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QLabel *note(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: #EEEEEE; color: #666666; font-size: 12px;"));
    return label;
}

QWidget *avatars()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    // Four sizes, each first without a radius and then with a radius of 2.5, give eight avatars in
    // pairs. The empty optional is passed on as it is, which leaves the shape to the avatar.
    for (const int size : {32, 40, 64, 80}) {
        for (const std::optional<qreal> radius : {std::optional<qreal>(), std::optional<qreal>(2.5)}) {
            auto *avatar = new UserAvatar;
            avatar->setAvatarSize(size);
            avatar->setRadius(radius);
            avatar->setFallbackAsset(QStringLiteral("assets/images/kit/avatar-placeholder.svg"));
            avatar->setUrls(QString());
            layout->addWidget(avatar);
        }
    }
    layout->addStretch(1);
    return row;
}

QWidget *image(bool failed)
{
    // A local service that never answers keeps the picture loading; the
    // sample owns it, and the cache, for as long as it is shown.
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *service = new FakeService(FakeService::Transport::Https, box);
    service->on("GET", "/*", FakeReply::never());
    ImageCacheOptions options;
    // The local service uses its own certificate, so the cache has to be told to trust it.
    // Otherwise the loading sample could fail in the TLS handshake instead of waiting.
    options.download.trustedCertificates = {service->certificatePem()};
    auto *cache = new ImageCache(options, box);
    auto *picture = new RetryingNetworkImage(box, cache);
    picture->setFixedSize(160, 90);
    picture->setPlaceholder(note(QStringLiteral("加载中…")));
    picture->setErrorWidget(note(QStringLiteral("图片加载失败")));
    // An http address is never fetched: it fails at once.
    picture->setUrls(failed ? QStringLiteral("http://example.invalid/logo.png")
                            : service->baseUrl() + QStringLiteral("/logo.png"));
    layout->addWidget(picture);
    layout->addStretch(1);
    return box;
}

} // namespace

QUORVINE_GALLERY_PAGE(images)
{
    // Passed by name because it takes no argument; the picture samples need a lambda to fix their
    // flag.
    page.add("user-avatar", "round-and-rounded", avatars);
    page.add("retrying-network-image", "loading", [] { return image(false); });
    page.add("retrying-network-image", "failed", [] { return image(true); });
}
