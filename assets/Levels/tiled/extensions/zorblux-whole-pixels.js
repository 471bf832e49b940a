// Zorblux levels in Tiled: every object of a map is put on whole pixels as the map is saved, so an
// object dragged to a fraction can never overhang the arena by part of a pixel. Turn on
// View > Snapping > Snap to Pixels too, so that objects land on whole pixels as they are placed.
function roundObject(object) {
  const x = Math.round(object.x), y = Math.round(object.y);
  const width = Math.round(object.width), height = Math.round(object.height);
  if (x !== object.x) object.x = x;
  if (y !== object.y) object.y = y;
  if (width !== object.width) object.width = width;
  if (height !== object.height) object.height = height;
  const points = object.polygon;
  if (points && points.length > 0) {
    const rounded = points.map(p => Qt.point(Math.round(p.x), Math.round(p.y)));
    if (rounded.some((p, i) => p.x !== points[i].x || p.y !== points[i].y)) object.polygon = rounded;
  }
}

function roundLayer(layer) {
  if (layer.isObjectLayer) {
    for (const object of layer.objects) roundObject(object);
  } else if (layer.isGroupLayer) {
    for (let i = 0; i < layer.layerCount; ++i) roundLayer(layer.layerAt(i));
  }
}

tiled.assetAboutToBeSaved.connect(asset => {
  if (!asset.isTileMap) return;
  asset.macro("Objects on whole pixels", () => {
    for (let i = 0; i < asset.layerCount; ++i) roundLayer(asset.layerAt(i));
  });
});
