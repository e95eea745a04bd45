// Solid pieces of models and maps as objects: a primitive mesh in the piece's colour and, where
// the piece has one, its collider.
#pragma once
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "gameplay/data/scene_data.h"

// One piece as a child of `parent` (or a root when null), at its local pose and size.
engine::GameObject* BuildShape(const ShapeData& shape, engine::Transform* parent);
// An empty object named `name` under `parent` holding one child per piece.
engine::GameObject* BuildShapes(const std::string& name, const std::vector<ShapeData>& shapes,
                                engine::Transform* parent);
