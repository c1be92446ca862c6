/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Where the browser demo sends people for the desktop app; see frame/config.ts. */
  readonly VITE_DOWNLOAD_SITE?: string;
}
