/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Where the browser demo sends people for the desktop app; see frame/config.ts. */
  readonly VITE_DOWNLOAD_SITE?: string;
}

// The built-in catalogue document beside the backend; its shape is checked where
// it is read (demo/catalogue.ts), not inferred from 100 KB of JSON.
declare module '@catalogue/catalogue.json' {
  const document: unknown;
  export default document;
}
