import { AnimatePresence, motion, useMotionValue } from 'framer-motion';
import { useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { ArtworkRenderer } from '../artwork/ArtworkRenderer';
import { assetUrl } from '../frame/commands';
import type { MockIcon, MockWindow, PackPreview, PreviewWidget } from '../frame/types';
import { mergeClassNames } from '../kit';
import { OverlayRenderer } from '../widgets/OverlayRenderer';
import { WidgetRenderer } from '../widgets/WidgetRenderer';
import { MockFolderWindow, MockWindowFrame } from './MockWindows';
import { MockStartMenu, MockTaskbar } from './MockTaskbar';
import {
  cursorVariables,
  iconGrid,
  iconsPerColumn,
  referenceWidth,
  sceneAnchorPosition,
  taskbarRoom,
  widgetDragLimits,
  withinLimits,
  type Size,
} from './sceneGeometry';
import { focusAfterClose, holdsFocus, windowSelectors } from './sceneFocus';
import { defaultDesktopIcons, glyphFor } from './sceneIcons';

export type SceneMode = 'full' | 'wallpaper' | 'icons' | 'widgets';
export type SceneLayer = 'wallpaper' | 'icons' | 'taskbar' | 'widgets' | 'overlays';
export type SceneAspect = '16:9' | '16:10';
export type LayerVisibility = Record<SceneLayer, boolean>;

export interface SimulatedDesktopProps {
  preview: PackPreview;
  mode: SceneMode;
  visibility: LayerVisibility;
  showPack: boolean;
  aspect: SceneAspect;
  reducedMotion: boolean;
  interactive?: boolean;
}

/** Which layers each mode draws; 'visible' follows the layer's switch. */
const layerRules: Record<SceneMode, Record<SceneLayer | 'windows', 'always' | 'visible' | 'no'>> = {
  full: {
    wallpaper: 'visible',
    overlays: 'visible',
    icons: 'visible',
    windows: 'always',
    widgets: 'visible',
    taskbar: 'visible',
  },
  wallpaper: { wallpaper: 'visible', overlays: 'visible', icons: 'no', windows: 'no', widgets: 'no', taskbar: 'no' },
  icons: { wallpaper: 'always', overlays: 'no', icons: 'visible', windows: 'no', widgets: 'no', taskbar: 'visible' },
  widgets: { wallpaper: 'always', overlays: 'visible', icons: 'no', windows: 'no', widgets: 'visible', taskbar: 'no' },
};

/** The desktop as it is now: nothing of the pack. */
function CurrentDesktopBackdrop() {
  return (
    <div
      className="absolute inset-0 flex items-center justify-center"
      style={{ background: 'linear-gradient(135deg, #1a3a5c, #2d5a8a)' }}
    >
      <span className="text-sm font-medium tracking-wide text-white/25">Your current desktop</span>
    </div>
  );
}

function DesktopIcon({
  icon,
  image,
  colour,
  onOpen,
}: {
  icon: MockIcon;
  image?: string;
  colour: string;
  onOpen?: () => void;
}) {
  const Glyph = glyphFor(icon.slot);
  return (
    <button
      type="button"
      onDoubleClick={onOpen}
      className="flex flex-col items-center gap-1 rounded-md p-1 transition-colors hover:bg-white/10"
      style={{ width: iconGrid.width, cursor: 'var(--cur-hand, pointer)' }}
    >
      {image ? (
        <img src={image} alt="" draggable={false} className="size-8 object-contain" />
      ) : (
        <Glyph className="size-8" style={{ color: colour }} />
      )}
      <span className="line-clamp-2 text-center text-[10px] leading-tight text-white [text-shadow:0_1px_2px_rgba(0,0,0,0.9)]">
        {icon.label}
      </span>
    </button>
  );
}

/**
 * A widget at its anchored place, drawn for the scene's scale. A drag moves it
 * by an offset kept in reference pixels, so it scales with the scene, and held
 * inside the scene as it is now: whatever the scene's size or proportion, a
 * widget never dragged sits at its anchor and a dragged one stays in sight.
 */
function DraggableWidget({
  widget,
  surface,
  scale,
  interactive,
  reducedMotion,
}: {
  widget: PreviewWidget;
  surface: Size;
  scale: number;
  interactive: boolean;
  reducedMotion: boolean;
}) {
  const { position, size } = widget.config;
  const place = sceneAnchorPosition(position.anchor, position.x * scale, position.y * scale, surface, size, scale);
  const boxRef = useRef<HTMLDivElement>(null);
  const [box, setBox] = useState<Size>({ width: size.width * scale, height: size.height * scale });
  const [moved, setMoved] = useState<{ x: number; y: number }>();
  const x = useMotionValue(0);
  const y = useMotionValue(0);

  // The drawn box, with its "Preview only" tag; layout sizes, untouched by the drag's lift.
  useLayoutEffect(() => {
    const element = boxRef.current;
    if (!element) return;
    const { offsetWidth: width, offsetHeight: height } = element;
    setBox((current) => (current.width === width && current.height === height ? current : { width, height }));
  }, [scale, size.width, size.height]);

  const limits = widgetDragLimits(place, box, surface);
  useLayoutEffect(() => {
    const held = moved ? withinLimits({ x: moved.x * scale, y: moved.y * scale }, limits) : { x: 0, y: 0 };
    x.set(held.x);
    y.set(held.y);
  }, [moved, scale, limits.left, limits.top, limits.right, limits.bottom, x, y]);

  return (
    <motion.div
      ref={boxRef}
      data-widget={widget.componentId}
      drag={interactive}
      dragMomentum={false}
      // Numbers, not the scene's element: with an element framer-motion moves
      // the widget itself whenever the scene changes size, and never back.
      dragConstraints={limits}
      dragElastic={0}
      onDragEnd={() => setMoved({ x: x.get() / scale, y: y.get() / scale })}
      whileDrag={{ scale: 1.02, zIndex: 55 }}
      className="absolute z-[4] flex flex-col items-center gap-1"
      style={{ x, y, left: place.left, top: place.top }}
    >
      <WidgetRenderer config={widget.config} scale={scale} interactive={interactive} reducedMotion={reducedMotion} />
      {!widget.implemented && (
        <span className="rounded border border-warning/30 bg-warning/15 px-1.5 py-px text-[9px] font-medium text-warning">
          Preview only
        </span>
      )}
    </motion.div>
  );
}

const sceneBox = (aspect: SceneAspect) =>
  `w-full rounded-xl border border-base-700/60 ${aspect === '16:9' ? 'aspect-video' : 'aspect-[16/10]'}`;

// Narrower on short windows: the dialog's header, tabs, layer switches, notice
// and footer, and the label above the scene take about 24.5rem, and the scene
// gets the height left. Never below a size that still shows the desktop (a
// window zoomed far leaves no height), a row of icons above the taskbar and
// four icons across at either proportion: the dialog scrolls instead. Both
// proportions get the same height, 16:10 being the narrower, so choosing one
// never moves what lies under the pointer.
const sceneWidth = 'min(100%, max(20rem, (100vh - 24.5rem) * 16 / 9))';
const sceneMaxWidth: Record<SceneAspect, string> = { '16:9': sceneWidth, '16:10': `calc(${sceneWidth} * 0.9)` };

function SceneFrame({ aspect, className, children }: { aspect: SceneAspect; className?: string; children: ReactNode }) {
  return (
    <div className={mergeClassNames('mx-auto flex w-full flex-col', className)} style={{ maxWidth: sceneMaxWidth[aspect] }}>
      {/* A tab on the scene's frame, not on the scene: a pack may place its
          widgets anywhere on its desktop, and they can be dragged, so no
          corner of the scene is sure to be free. */}
      <span className="mr-4 self-end rounded-t-md border-x border-t border-base-700/60 bg-base-900 px-2 py-0.5 text-[10px] font-medium uppercase tracking-wider text-base-300">
        Simulation
      </span>
      {children}
    </div>
  );
}

/** The room a scene of `aspect` takes, left empty: what the other tabs are drawn over. */
export function SceneSpace({ aspect }: { aspect: SceneAspect }) {
  return (
    <SceneFrame aspect={aspect} className="invisible">
      <div className={sceneBox(aspect)} />
    </SceneFrame>
  );
}

/** A pretend Windows desktop built from a pack's preview; nothing here touches the system. */
export function SimulatedDesktop({
  preview,
  mode,
  visibility,
  showPack,
  aspect,
  reducedMotion,
  interactive = true,
}: SimulatedDesktopProps) {
  const sceneRef = useRef<HTMLDivElement>(null);
  const frameRef = useRef<HTMLDivElement>(null);
  // A window closed with focus inside it: the windows as they were, and which one went.
  const focusLeft = useRef<{ order: string[]; gone: string }>(undefined);
  const [surface, setSurface] = useState<Size>({ width: 1280, height: 720 });
  const [startOpen, setStartOpen] = useState(false);
  const [openFolder, setOpenFolder] = useState<string>();
  const [windows, setWindows] = useState<MockWindow[]>(() => preview.layout.windows ?? []);
  const [zCounter, setZCounter] = useState(10);
  const [zOrder, setZOrder] = useState<Record<string, number>>({});

  useLayoutEffect(() => {
    const element = sceneRef.current;
    if (!element) return;
    // Layout sizes, not the drawn box: the dialog opens with a scale animation,
    // which would otherwise be measured and never corrected (transforms fire no resize).
    const measure = () => {
      const { clientWidth: width, clientHeight: height } = element;
      if (width > 0 && height > 0) setSurface({ width, height });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    const left = focusLeft.current;
    if (!left || !frameRef.current) return;
    focusLeft.current = undefined;
    focusAfterClose(frameRef.current, left.order, left.gone);
  });

  /** Closes a simulated window; focus inside it moves on within the scene. */
  const closeWindow = (gone: string, close: () => void) => {
    const order = windowSelectors(
      windows.map((window) => window.id),
      openFolder !== undefined,
    );
    if (frameRef.current && holdsFocus(frameRef.current, gone)) focusLeft.current = { order, gone };
    close();
  };

  const scale = surface.width / referenceWidth;
  const rules = layerRules[mode];
  const shows = (layer: SceneLayer | 'windows') =>
    rules[layer] === 'always' || (rules[layer] === 'visible' && layer !== 'windows' && visibility[layer]);
  const palette = showPack ? preview.palette : null;

  const raise = (id: string) => {
    const next = zCounter + 1;
    setZCounter(next);
    setZOrder((current) => ({ ...current, [id]: next }));
  };
  const move = (id: string, dx: number, dy: number) =>
    setWindows((current) =>
      current.map((window) =>
        window.id === id ? { ...window, x: window.x + dx / surface.width, y: window.y + dy / surface.height } : window,
      ),
    );

  const iconImage = (slot: string) => {
    const matches = preview.icons.filter((icon) => icon.slot === slot && icon.available);
    return assetUrl(matches.at(-1)?.path);
  };

  const wallpaperImage = assetUrl(preview.wallpaperImage);
  const cursorStyle = showPack ? (cursorVariables(preview.cursors, assetUrl) as CSSProperties) : undefined;
  const icons = showPack ? (preview.layout.icons ?? []) : defaultDesktopIcons;
  const taskbar = showPack ? preview.layout.taskbar : undefined;

  return (
    <SceneFrame aspect={aspect}>
      <div
        ref={frameRef}
        data-scene=""
        // Focus falls back here when the last window it could go to closes.
        tabIndex={-1}
        // Clipped, not hidden: a box that hides its overflow can still be
        // scrolled, and focus on a control near its edge would scroll the desktop.
        className={mergeClassNames(sceneBox(aspect), 'relative overflow-clip bg-black', interactive && 'select-none')}
        style={{
          ...cursorStyle,
          cursor: showPack ? 'var(--cur-arrow, default)' : undefined,
        }}
        onClick={() => setStartOpen(false)}
      >
        <div ref={sceneRef} className="absolute inset-0">
          {showPack && shows('wallpaper') ? (
            wallpaperImage ? (
              <img
                src={wallpaperImage}
                alt=""
                draggable={false}
                className="absolute inset-0 h-full w-full object-cover"
              />
            ) : preview.wallpaper ? (
              <div className="absolute inset-0">
                <ArtworkRenderer spec={preview.wallpaper} width={1920} height={1080} />
              </div>
            ) : (
              <div className="absolute inset-0 bg-[#0d0f14]" />
            )
          ) : (
            <CurrentDesktopBackdrop />
          )}

          {showPack &&
            shows('overlays') &&
            preview.overlays.map((overlay) => (
              <OverlayRenderer key={overlay.componentId} config={overlay.config} reducedMotion={reducedMotion} />
            ))}

          {shows('icons') && (
            <div
              className="absolute z-[1] grid grid-flow-col"
              style={{
                left: iconGrid.inset,
                top: iconGrid.inset,
                gap: iconGrid.gap,
                gridTemplateRows: `repeat(${iconsPerColumn(surface.height, shows('taskbar') ? taskbarRoom(taskbar) : 0)}, ${iconGrid.height}px)`,
              }}
            >
              {icons.map((icon) => (
                <DesktopIcon
                  key={icon.id}
                  icon={icon}
                  image={showPack ? iconImage(icon.slot) : undefined}
                  colour={showPack ? (preview.palette?.primary ?? '#cbd5e1') : '#cbd5e1'}
                  onOpen={interactive ? () => setOpenFolder(icon.label) : undefined}
                />
              ))}
            </div>
          )}

          {shows('windows') &&
            windows.map((window) => (
              <MockWindowFrame
                key={window.id}
                window={window}
                surface={surface}
                palette={palette}
                interactive={interactive}
                zIndex={zOrder[window.id] ?? 5}
                onRaise={() => raise(window.id)}
                onClose={() =>
                  closeWindow(windowSelectors([window.id], false)[0], () =>
                    setWindows((current) => current.filter((other) => other.id !== window.id)),
                  )
                }
                onMoved={(dx, dy) => move(window.id, dx, dy)}
              />
            ))}

          {showPack &&
            shows('widgets') &&
            preview.widgets.map((widget) => (
              <DraggableWidget
                key={widget.componentId}
                widget={widget}
                surface={surface}
                scale={scale}
                interactive={interactive}
                reducedMotion={reducedMotion}
              />
            ))}

          <AnimatePresence>
            {openFolder !== undefined && (
              <MockFolderWindow
                key="folder"
                label={openFolder}
                palette={palette}
                onClose={() => closeWindow('[data-mock-folder]', () => setOpenFolder(undefined))}
              />
            )}
            {startOpen && <MockStartMenu key="start" palette={palette} />}
          </AnimatePresence>

          {shows('taskbar') && (
            <MockTaskbar
              taskbar={taskbar}
              windows={windows}
              startOpen={startOpen}
              onToggleStart={() => setStartOpen((open) => !open)}
            />
          )}
        </div>
      </div>
    </SceneFrame>
  );
}
